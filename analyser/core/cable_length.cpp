/*
 * Converts between marker spacing and cable length, and finds the places where the phase curve
 * crosses 90 degrees so markers can be put there. The search returns coarse entry points;
 * refineMarkerTo90 then shifts one index to the nearest point. Nothing here changes the Variables
 * it reads.
 */
#include "analyser/core/cable_length.h"

#include <cmath>

namespace analyser {

namespace {

constexpr double kLightSpeed = 300000000.0;   // m/s, as the instrument's users reckon it
constexpr double kSamePointGuard = 0.0000001; // Hz
constexpr double kConnectorMetres = 0.045;

double markerSpacingHz(const Variables& v) { return std::fabs(v.FreqHz[v.M1Index] - v.FreqHz[v.M2Index]); }

bool insidePassage(double phase) { return std::fabs(phase) > 85 && std::fabs(phase) < 95; }
bool outsidePassage(double phase) { return std::fabs(phase) < 84 || std::fabs(phase) > 96; }

}  // namespace

double cableLengthMetres(const Variables& v, double velocity) {
    // With markers 10 MHz apart and velocity 0.66: 3e8 / 1e7 / 2 = 15 m, x 0.66 = 9.9 m, less the
    // connector 9.855 m.
    return kLightSpeed / (markerSpacingHz(v) + kSamePointGuard) / 2 * velocity - kConnectorMetres;
}

double velocityFromLength(const Variables& v, double lengthMetres) {
    return (lengthMetres + kConnectorMetres) / ((kLightSpeed / (markerSpacingHz(v) + kSamePointGuard)) / 2);
}

PhasePassages findPhasePassages(const Variables& v) {
    PhasePassages result;
    const int last = v.Samples - 3;
    int pos = 0;
    for (int k = 0; k < 3; ++k) {
        int entry = pos + 1;
        while (entry <= last && !insidePassage(v.PhaseDeg[entry])) ++entry;
        if (entry > last) return result;
        int exit = entry + 1;
        while (exit <= last && !outsidePassage(v.PhaseDeg[exit])) ++exit;
        // Stored before the exit is known, so an unfinished passage leaves its entry here while
        // count stays at k.
        result.entry[k] = entry;
        if (exit > last) return result;
        result.count = k + 1;
        pos = exit;
    }
    result.found = true;
    return result;
}

int refineMarkerTo90(const Variables& v, int index) {
    double best = std::fabs(std::fabs(v.PhaseDeg[index]) - 90);
    int offset = 0;
    for (int j = 1; j <= 10 && index + j <= v.Samples; ++j) {
        const double distance = std::fabs(std::fabs(v.PhaseDeg[index + j]) - 90);
        if (distance < best) {
            best = distance;
            offset = j;
        }
    }
    return index + offset;
}

}  // namespace analyser
