#pragma once
// Cable length from the frequency spacing of the two markers, and the automatic search
// that places them on passages of the phase curve through 90 degrees.
//
// length = 3e8 / (dF + 1e-7) / 2 x velocity - 0.045 m, dF = |F(M1) - F(M2)| in Hz; the
// 1e-7 keeps the division defined when both markers stand on one point.
#include <array>

#include "analyser/core/variables.h"

namespace analyser {

// Metres, from the markers and the velocity factor.
double cableLengthMetres(const Variables& v, double velocity);
// The velocity factor that makes the markers' spacing a cable of lengthMetres.
double velocityFromLength(const Variables& v, double lengthMetres);

// Passages k = 1, 2, 3 of |phase| through the band around 90 degrees: each passage
// starts at the first point after the previous passage with 85 < |phase| < 95 and ends
// at the first later point with |phase| < 84 or > 96. Points up to Samples - 3 only.
struct PhasePassages {
    bool found = false;              // all three passages were found
    int count = 0;                   // passages found before the search gave up (0..3)
    std::array<int, 3> entry{};      // first point of each passage found
};
PhasePassages findPhasePassages(const Variables& v);

// Moves a marker forward by at most 10 points (never beyond Samples) onto the point whose
// |phase| is closest to 90 degrees; on equal distance the earlier point stays.
int refineMarkerTo90(const Variables& v, int index);

}  // namespace analyser
