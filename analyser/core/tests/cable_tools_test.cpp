// Cable length, velocity factor and the L/C calculator's arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analyser/core/cable_length.h"
#include "analyser/core/lc_calculator.h"

namespace analyser {
namespace {

// Builds a sweep with one point per phase, from 1 MHz in 100 kHz steps. Samples counts intervals,
// so 13 phases give 12; the list must not be empty, or the subtraction wraps.
std::unique_ptr<Variables> sweepWithPhases(const std::vector<double>& phases) {
    auto v = std::make_unique<Variables>();
    v->Samples = static_cast<uint16_t>(phases.size() - 1);
    for (std::size_t i = 0; i < phases.size(); ++i) {
        v->PhaseDeg[i] = phases[i];
        v->FreqHz[i] = 1e6 + 1e5 * static_cast<double>(i);
    }
    return v;
}

TEST(CableLengthTest, LengthAndVelocityFromTheMarkerSpacing) {
    auto v = std::make_unique<Variables>();
    v->FreqHz[10] = 10e6;
    v->FreqHz[30] = 20e6;
    v->M1Index = 30;
    v->M2Index = 10;   // spacing taken without sign
    // The markers are 10 MHz apart: 3e8 / 10e6 is 30 m, half of it 15 m, times 0.66 is 9.9 m, less
    // the fixed 0.045 m. velocityFromLength adds the 0.045 back before dividing by 15.
    const double length = cableLengthMetres(*v, 0.66);
    EXPECT_NEAR(length, 3e8 / 10e6 / 2 * 0.66 - 0.045, 1e-9);   // 9.855 m
    EXPECT_NEAR(velocityFromLength(*v, length), 0.66, 1e-12);

    v->M2Index = 30;   // both markers on one point: huge but defined
    // The expected values stand for a spacing of 1e-7 Hz in place of zero, which makes the half
    // wavelength 1.5e15 m.
    EXPECT_DOUBLE_EQ(cableLengthMetres(*v, 0.66), 3e8 / 1e-7 / 2 * 0.66 - 0.045);
    EXPECT_DOUBLE_EQ(velocityFromLength(*v, 10), 10.045 / 1.5e15);
}

TEST(CableLengthTest, PassagesThroughNinetyDegrees) {
    struct Case {
        const char* name;
        std::vector<double> phases;   // index 0 .. Samples
        bool found;
        std::array<int, 3> entries;
    };
    // Six trailing zeros keep the passages clear of the last points, which are not searched.
    const std::vector<double> pad(6, 0);
    auto with = [&](std::vector<double> head) {
        head.insert(head.end(), pad.begin(), pad.end());
        return head;
    };
    // Together the cases pin two thresholds, signs ignored. A passage starts strictly between 85
    // and 95 but ends only below 84 or above 96. In the third case the one entered at 1 therefore
    // lasts through 84 and 96 and ends at 83, and new ones start at 5 and 7.
    const Case cases[] = {
        {"three passages, signs ignored", with({0, 90, 0, -91, 20, 89, 89, 100}), true, {1, 3, 5}},
        {"85 and 95 do not start one", with({0, 85, 95, 86, 50, 94, 0, -92, 10}), true, {3, 5, 7}},
        {"84 and 96 do not end one", with({0, 90, 84, 96, 83, 90, 97, 90, 0}), true, {1, 5, 7}},
        {"only two passages", with({0, 90, 0, 90, 0, 0, 0}), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = sweepWithPhases(c.phases);
        const PhasePassages p = findPhasePassages(*v);
        EXPECT_EQ(p.found, c.found);
        // The entries are compared only for a found result; a failed search promises nothing about
        // them.
        if (c.found) {
            EXPECT_EQ(p.entry, c.entries);
        }
    }
}

TEST(CableLengthTest, APassageTooCloseToTheEndIsNotFound) {
    // Samples = 12: points up to 9 are searched; the third passage enters at 10.
    auto v = sweepWithPhases({0, 90, 0, 90, 0, 0, 0, 0, 0, 0, 90, 0, 0});
    EXPECT_FALSE(findPhasePassages(*v).found);
    v->PhaseDeg[9] = 90;   // entering at Samples - 3 but never leaving before it
    EXPECT_FALSE(findPhasePassages(*v).found);
}

TEST(CableLengthTest, RefinementMovesForwardToTheClosestPointOnly) {
    // The distances from 90 at points 1 to 5 are 4, 3, 0.5, 0.5 and 2, so only a strictly closer
    // point may replace the best so far.
    auto v = sweepWithPhases({0, 86, 87, 89.5, -90.5, 88, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(refineMarkerTo90(*v, 1), 3);          // 89.5 and -90.5 tie: the earlier stays
    v->PhaseDeg[1] = 90;
    EXPECT_EQ(refineMarkerTo90(*v, 1), 1);          // its own point is closest
    v->PhaseDeg[14] = 90;
    EXPECT_EQ(refineMarkerTo90(*v, 12), 14);        // never beyond Samples
    EXPECT_EQ(refineMarkerTo90(*v, 14), 14);
}

TEST(LcCalculatorTest, ResonantPartnerAtMarkerOne) {
    double x = 0;
    ASSERT_TRUE(resonantPartner(1, 14, x));
    EXPECT_NEAR(x, 129.23102, 1e-5);                // 1 µH at 14 MHz: 129.23 pF
    ASSERT_TRUE(resonantPartner(15, 14, x));
    EXPECT_NEAR(x, 129.23102 / 15, 1e-5);
    // The -1 serves as a mark: it must survive all three refusals, so the output is written only
    // on success.
    x = -1;
    EXPECT_FALSE(resonantPartner(0, 14, x));
    EXPECT_FALSE(resonantPartner(1, 0, x));
    EXPECT_FALSE(resonantPartner(1e-320, 1e-10, x));   // overflows to infinity
    EXPECT_EQ(x, -1);
}

TEST(LcCalculatorTest, MarkerJumpsTakeTheEarliestBestPointAfterPointZero) {
    auto v = std::make_unique<Variables>();
    v->Samples = 5;
    v->M1Index = 4;
    // Point 0 holds both the lowest SWR and the highest loss, so a search that included it would
    // return 0. The equal values at points 2 and 3, and the equal losses at 4 and 5, check that
    // the first one wins.
    const double swr[] = {1.0, 3, 1.5, 1.5, 2, 9};
    const double loss[] = {99, 4, 7, 7, 2, 2};
    for (int i = 0; i <= 5; ++i) {
        v->SwrRatio[i] = swr[i];
        v->LossDb[i] = loss[i];
    }
    EXPECT_EQ(lowestSwrPoint(*v), 2);
    EXPECT_EQ(highestLossPoint(*v), 2);
    EXPECT_EQ(lowestLossPoint(*v), 4);

    for (int i = 0; i <= 5; ++i) {
        v->SwrRatio[i] = 250;
        v->LossDb[i] = 0;
    }
    EXPECT_EQ(lowestSwrPoint(*v), 4);   // nothing below 200: M1 stays
    EXPECT_EQ(highestLossPoint(*v), 1); // all 0 dB: point 1
}

}  // namespace
}  // namespace analyser
