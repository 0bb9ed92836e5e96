/*
 * Runs the reflection functions in the order a caller chains them, from loss to rho, then to SWR
 * and impedance, at three kinds of load: almost perfectly matched, an ordinary point with known
 * results, and total reflection.
 */
#include "vna/reflection_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ReflectionMath, MatchedLoadIsFiftyOhmAndSwrOne) {
    // A loss of 200 dB leaves rho tiny but not zero, so the formulas still do real work.
    const long double rho = vna::reflectionMagnitude(200.0L);   // 1e-10
    EXPECT_NEAR(static_cast<double>(vna::standingWaveRatio(rho)), 1.0, 1e-9);
    const auto z = vna::seriesImpedance(vna::reflectionComponents(rho, 30.0L));
    EXPECT_NEAR(static_cast<double>(z.rs), 50.0, 1e-6);
    EXPECT_NEAR(static_cast<double>(z.xs), 0.0, 1e-6);
}

TEST(ReflectionMath, KnownPoint) {
    // 15.0306 dB at 89.912 degrees: rho 0.1772, SWR 1.4307, Rs 46.98, Xs 17.19 ohm.
    const long double loss = 600.0L * 60.0L / 1023.0L - 20.16L;
    const long double rho = vna::reflectionMagnitude(loss);
    EXPECT_NEAR(static_cast<double>(rho), 0.1772, 1e-4);
    EXPECT_NEAR(static_cast<double>(vna::standingWaveRatio(rho)), 1.4307, 1e-4);
    const auto z = vna::seriesImpedance(vna::reflectionComponents(rho, 511.0L * 180.0L / 1023.0L));
    EXPECT_NEAR(static_cast<double>(z.rs), 46.9803, 1e-4);
    EXPECT_NEAR(static_cast<double>(z.xs), 17.1898, 1e-4);
    EXPECT_NEAR(static_cast<double>(vna::impedanceMagnitude(z.rs, z.xs)), 50.0264, 1e-4);
}

TEST(ReflectionMath, TotalReflectionHasNoFiniteValues) {
    EXPECT_TRUE(std::isinf(vna::standingWaveRatio(1.0L)));
    // cos(0) is exactly 1 and sin(0) exactly 0, so the denominator is exactly 0 and the infinite
    // case is taken.
    const auto z = vna::seriesImpedance(vna::reflectionComponents(1.0L, 0.0L));
    EXPECT_TRUE(std::isinf(z.rs));
    EXPECT_TRUE(std::isinf(z.xs));
}

}  // namespace
