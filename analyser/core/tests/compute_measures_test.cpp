/*
 * Checks the step from the raw phase and magnitude words of a sweep to frequency, loss, phase,
 * SWR, impedance, inductance and capacitance. Most tests build a state with sweepOf, change the
 * words or modes that matter, run ComputeMeasures and read the result arrays of the same state.
 * Loss comes from the magnitude word plus a calibration entry, and the impedance values follow
 * from loss and phase. The sign of phase and reactance comes from whether the angle rises or falls
 * along the sweep, so those tests need whole runs of points and not single ones.
 */
#include "analyser/core/compute_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace analyser {
namespace {

// Samples counts intervals, so 10 means points 0 to 10. The words are filled one place further, to
// index samples + 1, and the phase tables below likewise hold 12 values for 10 samples.
std::unique_ptr<Variables> sweepOf(int samples, int phase, int mag, int cal = 0) {
    auto v = std::make_unique<Variables>();
    v->Samples = static_cast<uint16_t>(samples);
    v->FStartHz = 1000000;
    v->StepHz = 1000;
    for (int i = 0; i <= samples + 1; ++i) {
        v->RawPhase[i] = static_cast<uint16_t>(phase);
        v->RawMag[i] = static_cast<uint16_t>(mag);
        v->CalSweepRef[i] = static_cast<int16_t>(cal);
    }
    return v;
}

struct PointCase {
    const char* what;
    int phase, mag;
    double phaseDeg, loss, swr, rs, xs, z, lMicroH, cPicoF;
};

// Word 600 gives 600 * 60 / 1023 - 20.16 = 15.0306 dB, a reflection factor of about 0.177 and so
// an SWR of 1.4307. Phase word 511 gives 511 * 180 / 1023 = 89.912 degrees. At 1 MHz a reactance
// of 17.1898 ohms is 2.7358 uH or 9258.69 pF.
TEST(ComputeMeasures, PointsAtOneMegahertz) {
    const PointCase cases[] = {
        {"real load", 0, 600, 0.0, 15.0306, 1.4307, 71.5365, std::ldexp(1.0, -100), 71.5365, 0.0, 2.0175e35},
        {"reactive load", 511, 600, 89.912, 15.0306, 1.4307, 46.9803, 17.1898, 50.0264, 2.7358, 9258.69},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = sweepOf(10, c.phase, c.mag);
        ComputeMeasures(*v);
        EXPECT_DOUBLE_EQ(v->FreqHz[0], 1e6);
        EXPECT_NEAR(v->PhaseDeg[0], c.phaseDeg, 5e-4);
        EXPECT_NEAR(v->LossDb[0], c.loss, 5e-5);
        EXPECT_NEAR(v->SwrRatio[0], c.swr, 5e-5);
        EXPECT_NEAR(v->RsOhm[0], c.rs, 5e-5);
        EXPECT_NEAR(v->ZAbsOhm[0], c.z, 5e-5);
        // At zero phase the reactance is exactly 2^-100 and not 0, which keeps the capacitance
        // finite at about 2e35 pF. A number that large can only be compared as a ratio.
        if (c.phase == 0) {
            EXPECT_EQ(v->XsOhm[0], c.xs);
            EXPECT_NEAR(v->LMicroH[0], 0.0, 1e-30);
            EXPECT_NEAR(v->CPicoF[0] / c.cPicoF, 1.0, 1e-4);
        } else {
            EXPECT_NEAR(v->XsOhm[0], c.xs, 5e-5);
            EXPECT_NEAR(v->LMicroH[0], c.lMicroH, 5e-5);
            EXPECT_NEAR(v->CPicoF[0], c.cPicoF, 5e-3);
        }
    }
}

// Word 300 gives 17.5953 - 20.16 = -2.5647 dB, a reflection factor of about 1.3435. The SWR is the
// magnitude of 2.3435 / 0.3435, about 6.82. Were the loss set to zero first, the factor would be 1
// and the divisor 0, so the order of the two steps matters.
TEST(ComputeMeasures, NegativeLossGivesSwrFromTheUnclampedValueThenZero) {
    auto v = sweepOf(10, 0, 300);
    EXPECT_NEAR(static_cast<double>(pointLossDb(300, 0, false)), -2.5647, 5e-5);
    ComputeMeasures(*v);
    EXPECT_EQ(v->LossDb[0], 0.0);
    EXPECT_NEAR(v->SwrRatio[0], 6.8226, 5e-5);
}

TEST(ComputeMeasures, Vna1SubtractsTenDecibels) {
    auto plain = sweepOf(10, 100, 800);
    // Word 800 is about 26.76 dB, so the loss stays positive after the 10 dB are taken off and the
    // clamp at zero cannot spoil the difference. pointLossDb itself does not clamp, as the last
    // check shows.
    auto vna1 = sweepOf(10, 100, 800);
    vna1->Vna1Mode = true;
    ComputeMeasures(*plain);
    ComputeMeasures(*vna1);
    EXPECT_NEAR(plain->LossDb[3] - vna1->LossDb[3], 10.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(pointLossDb(300, 0, true)), -12.5647, 5e-5);
}

TEST(ComputeMeasures, TransmissionUsesTheTransmissionCalibration) {
    auto v = sweepOf(10, 0, 700, 55);   // reflection calibration must be ignored
    v->TransmissionMode = true;
    // The entry is added to the magnitude word: -10 steps lower the loss by 10 * 60 / 1023 =
    // 0.5865 dB. The reflection entry of 55 would raise it by about 3.23 dB instead, so a mix-up
    // of the tables cannot pass.
    for (int i = 0; i <= 11; ++i) v->CalSweepTra[i] = -10;
    ComputeMeasures(*v);
    const double withoutCal = 700.0 * 60.0 / 1023.0 - 20.16;
    EXPECT_NEAR(withoutCal - v->LossDb[5], 0.5865, 5e-5);
}

TEST(ComputeMeasures, FrequencyOfEachPoint) {
    auto v = sweepOf(500, 0, 600);
    v->FStartHz = 1000000;
    v->StepHz = 358000;
    ComputeMeasures(*v);
    EXPECT_DOUBLE_EQ(v->FreqHz[500], 180000000.0);
    EXPECT_DOUBLE_EQ(v->FreqHz[1], 1358000.0);
}

// A flag that differs from both neighbours takes their value. The pass runs upwards and sees its
// own changes: in the third case point 2 is cleared first, so the 0 at point 3 no longer stands
// between two ones and stays. Working from a copy would have set it.
TEST(SmoothDirections, IsolatedFlagsFollowTheirNeighbours) {
    struct Case { std::vector<int> in, out; };
    const Case cases[] = {
        {{1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // In place: after 0 1 0 1 becomes 0 0 0 1, the next 1 is no longer isolated.
        {{0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        // Ends copy their inner neighbours.
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        bool dir[kRawPoints] = {};
        for (size_t i = 0; i < c.in.size(); ++i) dir[i] = c.in[i] != 0;
        // The second argument is the index of the last point, not the number of points.
        smoothDirections(dir, static_cast<int>(c.in.size()) - 1);
        std::vector<int> got;
        for (size_t i = 0; i < c.in.size(); ++i) got.push_back(dir[i] ? 1 : 0);
        EXPECT_EQ(got, c.out);
    }
}

// Phase words whose angle falls from point 2 on, except one rise at point 4.
std::unique_ptr<Variables> fallingWithOneRise() {
    auto v = sweepOf(10, 0, 600);
    // The word goes from 480 up to 485 at point 4 and falls on both sides of it, so exactly one
    // flag there disagrees with its neighbours.
    const int phases[] = {500, 500, 490, 480, 485, 475, 465, 455, 445, 435, 425, 415};
    for (int i = 0; i < 12; ++i) v->RawPhase[i] = static_cast<uint16_t>(phases[i]);
    return v;
}

TEST(ComputeMeasures, DirectionFlagsAreSmoothed) {
    auto v = fallingWithOneRise();
    ComputeMeasures(*v);
    // A falling angle sets the flag. Point 4 rises, but smoothing gives it the value of points 3
    // and 5.
    for (int i = 0; i <= 10; ++i) EXPECT_TRUE(v->ReactanceDir[i]) << "point " << i;
    // The unsigned display keeps magnitudes.
    EXPECT_GT(v->PhaseDeg[4], 0.0);
    EXPECT_GT(v->XsOhm[4], 0.0);
}

TEST(ComputeMeasures, SignedDisplayNegatesRisingPoints) {
    auto v = sweepOf(10, 0, 600);
    for (int i = 0; i <= 11; ++i) v->RawPhase[i] = static_cast<uint16_t>(100 + 20 * i);   // rising angle
    // With PhaseHalfRange false, points whose flag is clear show negative phase and reactance.
    // Point 0, with word 100, reads -100 * 180 / 1023, about -17.6 degrees.
    v->PhaseHalfRange = false;
    ComputeMeasures(*v);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_FALSE(v->ReactanceDir[i]);
        EXPECT_NEAR(v->PhaseDeg[i], -(100 + 20 * i) * 180.0 / 1023.0, 1e-12) << "point " << i;
        EXPECT_LT(v->XsOhm[i], 0.0);
        EXPECT_GT(v->LMicroH[i], 0.0);   // L, C and |Z| keep the magnitude
        EXPECT_GT(v->ZAbsOhm[i], 0.0);
    }
}

// Points 0 and 1 hold the same word, 500, and so show no direction themselves. The fall to 490 at
// point 2 decides their flags and thereby their sign.
TEST(ComputeMeasures, FirstTwoPointsTakeTheDirectionOfPointTwo) {
    auto v = fallingWithOneRise();
    v->PhaseHalfRange = false;
    ComputeMeasures(*v);
    EXPECT_TRUE(v->ReactanceDir[0]);
    EXPECT_TRUE(v->ReactanceDir[1]);
    EXPECT_GT(v->PhaseDeg[0], 0.0);
    EXPECT_GT(v->PhaseDeg[1], 0.0);
    EXPECT_GT(v->XsOhm[1], 0.0);
}

TEST(ComputeMeasures, FlatStartTakesTheFirstTurnWhateverTheSweepBefore) {
    // Points 1..3 share one phase word; the angle rises from point 4 on.
    auto flatThenRising = [](Variables& v) {
        for (int i = 0; i <= 11; ++i) v.RawPhase[i] = static_cast<uint16_t>(i <= 3 ? 300 : 300 + 20 * (i - 3));
    };
    auto fresh = sweepOf(10, 0, 600);
    fresh->PhaseHalfRange = false;
    flatThenRising(*fresh);
    ComputeMeasures(*fresh);

    // The second state starts with all flags set by an earlier sweep. If the flat points kept
    // their old flags, they would come out positive here and differ from the fresh state.
    auto after = fallingWithOneRise();   // leaves every flag set
    after->PhaseHalfRange = false;
    ComputeMeasures(*after);
    ASSERT_TRUE(after->ReactanceDir[1]);
    flatThenRising(*after);
    ComputeMeasures(*after);

    for (int i = 0; i <= 10; ++i) {
        EXPECT_FALSE(fresh->ReactanceDir[i]) << "point " << i;
        EXPECT_FALSE(after->ReactanceDir[i]) << "point " << i;
        EXPECT_EQ(after->PhaseDeg[i], fresh->PhaseDeg[i]) << "point " << i;
        EXPECT_LT(after->XsOhm[i], 0.0) << "point " << i;
    }
}

TEST(ComputeMeasures, RunningTwiceGivesTheSameResult) {
    auto v = sweepOf(10, 0, 600);
    // The words rise and fall several times, so the first run leaves both kinds of flag and some
    // negated values behind. The second run must work from the raw words alone; reusing its
    // earlier output could flip signs.
    const int phases[] = {300, 320, 310, 330, 340, 335, 330, 320, 350, 360, 355, 350};
    for (int i = 0; i < 12; ++i) v->RawPhase[i] = static_cast<uint16_t>(phases[i]);
    v->PhaseHalfRange = false;
    ComputeMeasures(*v);
    std::vector<double> phase(v->PhaseDeg, v->PhaseDeg + 11), xs(v->XsOhm, v->XsOhm + 11);
    std::vector<bool> dir(v->ReactanceDir, v->ReactanceDir + 11);
    ComputeMeasures(*v);
    EXPECT_EQ(std::vector<double>(v->PhaseDeg, v->PhaseDeg + 11), phase);
    EXPECT_EQ(std::vector<double>(v->XsOhm, v->XsOhm + 11), xs);
    EXPECT_EQ(std::vector<bool>(v->ReactanceDir, v->ReactanceDir + 11), dir);
}

}  // namespace
}  // namespace analyser
