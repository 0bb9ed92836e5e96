#pragma once
// The measurement arithmetic: turns the raw phase and magnitude words of points
// 0..Samples, with the calibration value taken for each point, into FreqHz, PhaseDeg,
// LossDb, SwrRatio, RsOhm, XsOhm, LMicroH, CPicoF, ZAbsOhm and ReactanceDir.
// Always starts again from the raw words, so it may run any number of times.
// Reads Samples, StepHz, FStartHz, RawPhase, RawMag, CalSweepRef, CalSweepTra,
// TransmissionMode, Vna1Mode, PhaseHalfRange; the loss offset RLOffset is not applied.
#include "analyser/core/variables.h"

namespace analyser {

// Words scale as word x 180 / 1023 degrees and word x 60 / 1023 dB, multiplied before
// divided (a 1023 word is 180 degrees, not 1024).
inline constexpr long double kLossOffsetDb = 20.16L;
inline constexpr long double kVna1OffsetDb = 10.0L;
inline constexpr long double kTwoPi = 6.28318530717959L;     // as used for L and C
inline constexpr long double kReactanceFloorOhm = 0x1p-100L;  // keeps C finite

// Loss in dB of one point before the clamp at 0 dB.
long double pointLossDb(int rawMag, int cal, bool vna1Mode);

// Smooths isolated direction flags over points 1..samples-1 in place (each step sees the
// changes of the steps before it), then copies the flag of point 1 to point 0 and of
// point samples-1 to point samples.
void smoothDirections(bool* dir, int samples);

void ComputeMeasures(Variables& v);

}  // namespace analyser
