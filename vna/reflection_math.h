#pragma once
// The reflection arithmetic shared by the analyser and the sweep viewer: from a loss and
// a phase to the reflection coefficient, SWR, series resistance and reactance and |Z|.
// Everything in extended precision (long double); callers that store 64-bit results
// round where they store. Scale factors and offsets differ between the two programs and
// stay with the callers. Reference impedance 50 ohm.
namespace vna {

inline constexpr long double kDegreesPerRadian = 57.29577951308232L;
inline constexpr long double kReferenceOhm = 50.0L;

struct Reflection {
    long double re = 0;   // real part of the reflection coefficient
    long double im = 0;   // imaginary part
};

struct SeriesImpedance {
    long double rs = 0;   // series resistance, ohm, >= 0
    long double xs = 0;   // magnitude of the series reactance, ohm, >= 0
};

// Magnitude of the reflection coefficient for a loss in dB: 1 / 10^(loss / 20).
long double reflectionMagnitude(long double lossDb);

// |(1 + rho) / (1 - rho)|; +infinity when rho is exactly 1.
long double standingWaveRatio(long double rho);

// rho at phaseDeg degrees: re = rho cos(theta), im = rho sin(theta).
Reflection reflectionComponents(long double rho, long double phaseDeg);

// den = (1 - re)^2 + im^2; xs = |2 im / den x 50|; rs = |(1 - re^2 - im^2) / den| x 50.
// At den = 0 (rho = 1 at 0 degrees) both are +infinity.
SeriesImpedance seriesImpedance(const Reflection& g);

// sqrt(rs^2 + xs^2).
long double impedanceMagnitude(long double rs, long double xs);

}  // namespace vna
