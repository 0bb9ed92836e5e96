/*
 * Feeds hand-built replies through the point pass and checks the resulting list and marker state.
 * Markers and the lowest-SWR index carry over from one pass to the next, so where a test reuses
 * one MarkerState, the order of its passes matters.
 */
#include "viewer/core/point_pass.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using namespace viewer;

namespace {

// Each point is the phase word and then the magnitude word, low byte first: 600 is stored as 0x58,
// 0x02. Words above 1023 would not decode to the same value.
std::vector<uint8_t> replyOf(int32_t n, uint16_t phase, uint16_t mag) {
    std::vector<uint8_t> r;
    for (int32_t i = 0; i < n; ++i) {
        r.push_back(uint8_t(phase & 0xff));
        r.push_back(uint8_t(phase >> 8));
        r.push_back(uint8_t(mag & 0xff));
        r.push_back(uint8_t(mag >> 8));
    }
    return r;
}

void setSample(std::vector<uint8_t>& r, int32_t i, uint16_t phase, uint16_t mag) {
    r[4 * i] = uint8_t(phase & 0xff);
    r[4 * i + 1] = uint8_t(phase >> 8);
    r[4 * i + 2] = uint8_t(mag & 0xff);
    r[4 * i + 3] = uint8_t(mag >> 8);
}

// The count follows from the reply's size, so the two agree. The input only points into the
// vector, which must outlive it and not be resized meanwhile.
PointPassInput defaults(const std::vector<uint8_t>& reply) {
    PointPassInput in;
    in.StartKhz = 100;
    in.EndKhz = 30000;
    in.StepCount = int32_t(reply.size() / 4);
    in.Reply = reply.data();
    return in;
}

}  // namespace

TEST(PointPass, DecodesTheSampleWords) {
    EXPECT_EQ(DecodeWord(0x34, 0x02), 564);
    EXPECT_EQ(DecodeWord(0x10, 0x01), 272);
    EXPECT_EQ(DecodeWord(0x34, 0x04), 52);    // a high byte of 4 or more adds nothing
    // The largest word that can come out: 3 x 256 + 255.
    EXPECT_EQ(DecodeWord(0xff, 0x03), 1023);
    EXPECT_EQ(DecodeWord(0x05, 0xff), 5);
}

TEST(PointPass, WorkedValuesOfTheDefaultSweep) {
    auto reply = replyOf(500, 0, 600);
    // 357 x 60/1024 = 20.91796875, less 20 and 0.9. It is the smallest magnitude word with a
    // positive return loss here; 356 gives -0.040625 dB and rho above 1.
    setSample(reply, 1, 512, 357);   // 90 degrees, RL 0.01796875 dB
    setSample(reply, 2, 0, 0);       // RL -20.9 dB
    MarkerState m;
    TVNAList list;
    RunPointPass(defaults(reply), m, list);
    ASSERT_EQ(list.Count(), 500);

    // The step is 29900 / 500 = 59.8 kHz, divided by N and not N - 1, so the last point stays one
    // step short of 30 MHz.
    EXPECT_NEAR(double(list.GetEntry(0)->Frequency), 0.1, 1e-12);
    EXPECT_NEAR(double(list.GetEntry(1)->Frequency), 0.1598, 1e-12);
    EXPECT_NEAR(double(list.GetEntry(499)->Frequency), 29.9402, 1e-12);

    const TVNAEntry& p1 = *list.GetEntry(1);
    EXPECT_EQ(p1.RawPhase, 512);
    EXPECT_EQ(p1.RawMag, 357);
    EXPECT_DOUBLE_EQ(double(p1.Rl), 0.01796875);
    EXPECT_DOUBLE_EQ(double(p1.Phase), 90.0);
    // At 90 degrees the reflection is purely imaginary: Rs = 50 (1 - rho^2) / (1 + rho^2),
    // Xs = 100 rho / (1 + rho^2).
    const long double r = p1.Rho;
    EXPECT_NEAR(double(p1.Rs), double(50 * (1 - r * r) / (1 + r * r)), 1e-9);
    EXPECT_NEAR(double(p1.Xs), double(100 * r / (1 + r * r)), 1e-9);
    EXPECT_NEAR(double(p1.Z), std::hypot(double(p1.Rs), double(p1.Xs)), 1e-9);

    const TVNAEntry& p2 = *list.GetEntry(2);
    EXPECT_DOUBLE_EQ(double(p2.Rl), -20.9);
    // A negative return loss gives rho above 1, which is kept and not capped: 10^(20.9 / 20) =
    // 11.0917.
    EXPECT_NEAR(double(p2.Rho), 11.0917, 1e-4);

    // At 0 degrees the load is a resistance: Rs = 50 x SWR (rho < 1), Xs = 0, Z = Rs.
    const TVNAEntry& p0 = *list.GetEntry(0);
    EXPECT_NEAR(double(p0.Rl), 600 * 60.0 / 1024 - 20.9, 1e-12);
    // With 14.25625 dB, rho is about 0.194, SWR about 1.48 and Rs about 74.
    EXPECT_NEAR(double(p0.Swr), double((1 + p0.Rho) / (1 - p0.Rho)), 1e-12);
    EXPECT_NEAR(double(p0.Rs), double(50 * p0.Swr), 1e-9);
    EXPECT_EQ(double(p0.Xs), 0.0);
    EXPECT_NEAR(double(p0.Z), double(p0.Rs), 1e-9);
}

TEST(PointPass, LowestSwrTakesTheLaterOfEqualPointsAndKeepsItsIndexWhenNoneQualifies) {
    auto reply = replyOf(20, 0, 300);
    // Word 700 gives about 20.12 dB and an SWR near 1.22. Identical words make the tie exact, so
    // the result depends only on how equal values are compared.
    setSample(reply, 5, 0, 700);
    setSample(reply, 12, 0, 700);
    MarkerState m;
    TVNAList list;
    auto in = defaults(reply);
    RunPointPass(in, m, list);
    EXPECT_EQ(m.LowestSwrIndex, 12);

    // rho exactly 1 everywhere: RL 336 x 60/1024 - 20 + 0.3125 = 0 dB at 0 degrees.
    auto ones = replyOf(20, 0, 336);
    in = defaults(ones);
    // Every term is an exact binary fraction, so the sum is exactly 0 and rho exactly 1, not
    // merely close to it.
    in.RlCalDb = 0.3125L;
    RunPointPass(in, m, list);
    // The 12 is left from the pass before, as an infinite SWR never meets the limit. A fresh
    // MarkerState would hold -1 here.
    EXPECT_EQ(m.LowestSwrIndex, 12);
    const TVNAEntry& p = *list.GetEntry(3);
    EXPECT_EQ(double(p.Rho), 1.0);
    EXPECT_TRUE(std::isinf(p.Swr) && p.Swr > 0);
    // At rho 1 and 0 degrees the plain formula for Xs is 0 / 0, so infinity has to be chosen
    // explicitly to avoid NaN.
    EXPECT_TRUE(std::isinf(p.Rs) && std::isinf(p.Xs) && std::isinf(p.Z));

    // An SWR of 99999.5 is above the bar of 99999, though below 100000: still no point.
    const long double rho = 99998.5L / 100000.5L;
    // Solves for the calibration that yields this rho, which is (SWR - 1) / (SWR + 1): the wanted
    // return loss less the fixed part from word 336.
    in.RlCalDb = -20 * std::log10(rho) - (336 * 0.05859375L - 20);
    RunPointPass(in, m, list);
    // The tolerance is wide because 1 - rho is only about 0.00002, which magnifies rounding errors
    // in the quotient.
    EXPECT_NEAR(double(list.GetEntry(0)->Swr), 99999.5, 1e-3);
    EXPECT_EQ(m.LowestSwrIndex, 12);
}

TEST(PointPass, MarkersAreReindexedFromTheirFrequencies) {
    auto reply = replyOf(500, 100, 500);
    // Indexes are rounded to the nearest step of 59.8 kHz: 15 MHz gives 14900 / 59.8 = 249.2, so
    // 249, and 29.98 MHz gives 499.7, so 500.
    struct Case {
        long double freq;
        int32_t index;
        long double keptFreq;
    } cases[] = {
        {15.0L, 249, 15.0L},
        {0.1L, 0, 0.1L},
        {0.09L, -1, 0},        // below the start: cleared
        {30.001L, -1, 0},      // above the end: cleared
        {29.98L, 500, 29.98L}, // the last half step: index N, names no point
    };
    for (const Case& c : cases) {
        MarkerState m;
        // Any index but -1 marks the marker as set; 7 is wrong for every case, so a right result
        // must come from the frequency.
        m.Marker1Index = 7;
        m.Marker1FreqMhz = c.freq;
        m.Marker2Index = 7;
        m.Marker2FreqMhz = c.freq;
        TVNAList list;
        RunPointPass(defaults(reply), m, list);
        EXPECT_EQ(m.Marker1Index, c.index) << double(c.freq);
        EXPECT_EQ(m.Marker2Index, c.index) << double(c.freq);
        EXPECT_EQ(m.Marker1FreqMhz, c.keptFreq);
    }
}

TEST(PointPass, ClearedMarkersStayClearedOnASweepFromZeroAndEqualRangesDoNotDivideByZero) {
    auto reply = replyOf(10, 100, 500);
    PointPassInput in = defaults(reply);
    // Starting at 0 puts the frequency of a cleared marker inside the range, so only the index can
    // keep it cleared.
    in.StartKhz = 0;
    MarkerState m;   // both cleared: index -1, frequency 0 = point 0's frequency
    TVNAList list;
    RunPointPass(in, m, list);
    EXPECT_EQ(m.Marker1Index, -1);
    EXPECT_EQ(m.Marker2Index, -1);

    m.Marker1Index = 0;   // a marker really set on 0 MHz stays
    RunPointPass(in, m, list);
    EXPECT_EQ(m.Marker1Index, 0);

    in.StartKhz = 5000;
    in.EndKhz = 5000;
    // Starts afresh with index 3, so that the 0 expected below shows the marker was moved. 5.1 MHz
    // lies outside a range of one frequency and is cleared.
    m = MarkerState{};
    m.Marker1Index = 3;
    m.Marker1FreqMhz = 5.0L;
    m.Marker2Index = 3;
    m.Marker2FreqMhz = 5.1L;
    RunPointPass(in, m, list);
    EXPECT_EQ(m.Marker1Index, 0);
    EXPECT_EQ(m.Marker2Index, -1);
    EXPECT_EQ(double(list.GetEntry(9)->Frequency), 5.0);
}

// No frequency is both at least 30 MHz and at most 0.1 MHz, so even a marker between the two ends
// is dropped. The points themselves are still built, in falling order.
TEST(PointPass, DownwardSweepClearsEveryMarker) {
    auto reply = replyOf(10, 100, 500);
    PointPassInput in = defaults(reply);
    in.StartKhz = 30000;
    in.EndKhz = 100;
    MarkerState m;
    m.Marker1Index = 2;
    m.Marker1FreqMhz = 10;
    TVNAList list;
    RunPointPass(in, m, list);
    EXPECT_EQ(m.Marker1Index, -1);
    EXPECT_EQ(m.Marker1FreqMhz, 0);
    EXPECT_GT(list.GetEntry(0)->Frequency, list.GetEntry(9)->Frequency);
}
