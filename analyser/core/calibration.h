#pragma once
// A calibration run: one step measures one table of the CalibrationRecord over the full
// range of the hardware (the calibration dialog runs one step per opening, then saves
// with saveCalibration of calibration_file.h).
//
// Entry k (1..1000) of a table is taken from the magnitude word of sweep point k, the
// point at FMinHz + k x Round((FMaxHz - FMinHz) / 1000) Hz: 344 - word (511 - word in the
// VNA1 variant), a 16-bit result. A later reading equal to the reference then gives
// about 0 dB.
#include <cstdint>

#include "analyser/core/sweep_engine.h"
#include "analyser/core/variables.h"

namespace analyser {

enum class CalibrationPath {
    Transmission,   // DUT joined straight to DET: TransmissionCal, TransmissionDone
    Reflection,     // nothing connected: ReflectionCal, ReflectionDone
};

inline constexpr uint16_t kCalibrationSamples = 1000;

int16_t calibrationEntry(uint16_t rawMag, bool vna1Mode);

// Fills the path's table from RawMag[1..1000] and sets the path's done flag; the other
// table and flag are left as they are (flags accumulate across steps and files).
void takeCalibrationTable(Variables& v, CalibrationPath path);

// One step, on the window thread. The caller turns the frequency extender off first
// (Multiplier 1). Transmission: OpenPort, 100 ms, a sweep of 1000 intervals over
// FMinHz..FMaxHz in transmission, 100 ms; the port is left open. Reflection: OpenPort,
// ReflectionDone := 1, the sweep in reflection, 100 ms, ClosePort. Then
// takeCalibrationTable.
// A failed open or sweep (the link has shown why) closes the port, leaves both tables as
// they were and returns false; ReflectionDone keeps the 1 of a reflection step whose
// port opened, TransmissionDone is untouched.
bool runCalibrationStep(Variables& v, InstrumentLink& link, LinkClock& clock, CalibrationPath path);

}  // namespace analyser
