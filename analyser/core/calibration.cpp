#include "analyser/core/calibration.h"

namespace analyser {

namespace {

constexpr std::chrono::milliseconds kSettleTime{100};

}  // namespace

int16_t calibrationEntry(uint16_t rawMag, bool vna1Mode) {
    const int reference = vna1Mode ? 511 : 344;
    return static_cast<int16_t>(reference - rawMag);
}

void takeCalibrationTable(Variables& v, CalibrationPath path) {
    CalibrationRecord& r = v.CalibrationRecord;
    int16_t* table = path == CalibrationPath::Transmission ? r.TransmissionCal : r.ReflectionCal;
    for (int k = 1; k <= CalibrationRecord::kEntries; ++k) table[k - 1] = calibrationEntry(v.RawMag[k], v.Vna1Mode);
    (path == CalibrationPath::Transmission ? r.TransmissionDone : r.ReflectionDone) = 1;
}

bool runCalibrationStep(Variables& v, InstrumentLink& link, LinkClock& clock, CalibrationPath path) {
    const bool transmission = path == CalibrationPath::Transmission;
    if (!link.OpenPort()) {
        link.ClosePort();
        return false;
    }
    if (transmission) {
        clock.pause(kSettleTime);
    } else {
        // Marked before its sweep, and still marked when the sweep fails: the flag only
        // goes into the file, nothing in the program decides on it.
        v.CalibrationRecord.ReflectionDone = 1;
    }
    if (!link.Sweep(kCalibrationSamples, transmission, v.FMinHz, v.FMaxHz)) {
        link.ClosePort();
        return false;
    }
    clock.pause(kSettleTime);
    if (!transmission) link.ClosePort();
    takeCalibrationTable(v, path);
    return true;
}

}  // namespace analyser
