#pragma once
// The L/C calculator's arithmetic: the partner of a known inductance or capacitance that
// resonates at marker 1's frequency, and the points the calculator can move marker 1 to.
#include "analyser/core/variables.h"

namespace analyser {

// X = 1 / (known x F x F x 3.948e-5), F in MHz: pF from a known µH, or µH from a known pF.
// The constant 3.948e-5 is the calculator's own rounding of 4 pi^2 x 1e-6; results match
// the figures users have from it. Returns false (result untouched) for a known value or a
// frequency of zero, or a result that is not finite.
bool resonantPartner(double knownValue, double freqMHz, double& result);

// Marker 1 targets over points 1..Samples (point 0 never), earliest point on a tie.
// Each returns the current M1Index when no point beats the start value.
int lowestSwrPoint(const Variables& v);    // start value: SWR 200
int highestLossPoint(const Variables& v);  // start value: -10 dB
int lowestLossPoint(const Variables& v);   // start value: 200 dB

}  // namespace analyser
