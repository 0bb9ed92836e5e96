/*
 * Scans the sweep arrays for an extreme point and solves the resonance formula. The three searches
 * share bestPoint and differ only in the array, the start value and the comparison.
 */
#include "analyser/core/lc_calculator.h"

#include <cmath>

namespace analyser {

namespace {

template <typename Better>
int bestPoint(const Variables& v, const double* values, double start, Better better) {
    int best = v.M1Index;
    double bestValue = start;
    for (int point = 1; point <= v.Samples; ++point) {
        // The comparison is strict, so an equal later point does not displace an earlier one, and
        // a NaN value never wins.
        if (better(values[point], bestValue)) {
            best = point;
            bestValue = values[point];
        }
    }
    return best;
}

bool below(double a, double b) { return a < b; }
bool above(double a, double b) { return a > b; }

}  // namespace

bool resonantPartner(double knownValue, double freqMHz, double& result) {
    if (knownValue == 0 || freqMHz == 0) return false;
    // For 1 µH at 10 MHz the divisor is 0.003948, which gives about 253.3 pF.
    const double x = 1 / (((freqMHz * 0.00003948) * freqMHz) * knownValue);
    if (!std::isfinite(x)) return false;
    result = x;
    return true;
}

int lowestSwrPoint(const Variables& v) { return bestPoint(v, v.SwrRatio, 200, below); }
int highestLossPoint(const Variables& v) { return bestPoint(v, v.LossDb, -10, above); }
int lowestLossPoint(const Variables& v) { return bestPoint(v, v.LossDb, 200, below); }

}  // namespace analyser
