/*
 * Turns a loss and a phase into a reflection coefficient, and that into SWR and series impedance,
 * with pure functions that callers chain and that share no state.
 */
#include "vna/reflection_math.h"

#include <cmath>
#include <limits>

namespace vna {

long double reflectionMagnitude(long double lossDb) {
    return 1.0L / std::pow(10.0L, lossDb / 20.0L);
}

long double standingWaveRatio(long double rho) {
    if (rho == 1.0L) return std::numeric_limits<long double>::infinity();
    // Above rho = 1 (a negative loss) the quotient is negative and fabs makes it positive: rho 3
    // gives |4 / -2| = 2.
    return std::fabs((1.0L + rho) / (1.0L - rho));
}

Reflection reflectionComponents(long double rho, long double phaseDeg) {
    const long double theta = phaseDeg / kDegreesPerRadian;
    return {rho * std::cos(theta), rho * std::sin(theta)};
}

SeriesImpedance seriesImpedance(const Reflection& g) {
    const long double den = (1.0L - g.re) * (1.0L - g.re) + g.im * g.im;
    // Catches 0 / 0, which would give NaN.
    if (den == 0.0L) {
        const long double inf = std::numeric_limits<long double>::infinity();
        return {inf, inf};
    }
    return {std::fabs((1.0L - g.re * g.re - g.im * g.im) / den) * kReferenceOhm,
            std::fabs(2.0L * g.im / den * kReferenceOhm)};
}

long double impedanceMagnitude(long double rs, long double xs) {
    return std::sqrt(xs * xs + rs * rs);
}

}  // namespace vna
