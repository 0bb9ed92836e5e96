/*
 * Exercises a DrawGraph pass through its two results, the texts meant for named controls and the
 * picture itself. A test fills a Variables with points of known values, sets the check boxes in a
 * GraphControls, draws, then compares control texts and counts pixels of a given colour in chosen
 * rectangles. The Variables is also written by the pass, so redrawing with the same object shows
 * what carries over, such as SwrMinIndex. Expected texts are written with English separators and
 * converted before comparison, except in the locale test, which spells out each locale's form.
 */
#include "analyser/render/graph_readouts.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyser/core/language.h"
#include "analyser/core/markers.h"
#include "analyser/core/sweep_inputs.h"
#include "analyser/render/draw_graph.h"
#include "analyser/core/tests/localised_number.h"
#include "analyser/render/tests/graph_test_colours.h"
#include "platform/text/number_format.h"
#include "platform/text/rounding.h"
#include "testing/qt_application.h"
#include "testing/scoped_locale.h"

using namespace analyser;
using namespace analyser::test;
using analyser::test::localised;
using analyser::test::localisedDecimals;

namespace {

using Texts = std::map<std::string, std::string>;

// Result of one pass. A control missing from `texts` was not written at all, while an empty string
// means the pass cleared it. The tests rely on that difference: `at` for boxes that must be
// written, `count` for boxes that must be left alone.
struct Pass {
    QImage image;
    GraphReadouts readouts;
    Texts texts;  // last text written into each control
};

// Starts from empty read-outs each time, so `texts` holds only what this pass wrote. `v` is not
// const because DrawGraph stores results in it, which a later pass on the same object then sees.
// When a control is written twice, the later text replaces the earlier one.
Pass draw(Variables& v, const GraphControls& c) {
    Pass p;
    p.image = DrawGraph(v, c, &p.readouts);
    for (const BoxText& b : p.readouts.Boxes) p.texts[b.control] = b.text;
    return p;
}

// Screen of an 800 x 570 window (H = 620, G = 350), 500 intervals, and two points with
// known values: 120 (M1's default here) and 380; point 200 lies 700 kHz above point 120.
constexpr int kH = 620, kG = 350;
// With 500 intervals, points 120 and 380 fall in the left and right halves of the plot, so the two
// sides on which a marker label can stand are both covered.
constexpr int kP1 = 120, kP2 = 380, kP700k = 200;

// Builds a fresh data set for one case, on the heap because Variables holds large fixed arrays.
// The two named points get values whose rounding shows in the texts, and an SWR of 3 elsewhere
// leaves room for a test to plant a lower minimum.
std::unique_ptr<Variables> readoutData() {
    auto v = std::make_unique<Variables>();
    useTestColours(*v);
    // GraphWidth becomes 670 and GraphHeight 390. The plot is 50 narrower and 40 lower than these,
    // which gives the 620 x 350 of kH and kG.
    v->GraphWidth = 800 - 130;
    v->GraphHeight = 570 - 180;
    v->Samples = 500;
    v->LangText[LangSlot::Phase] = "Phase";
    v->LangText[LangSlot::Legend] = "Legende";
    for (int i = 0; i <= v->Samples; ++i) {
        v->FreqHz[i] = 140000000.0 + i * 10000.0;
        v->SwrRatio[i] = 3;
    }
    // Replaces the 10 kHz grid value. The odd digits make a lost or rounded digit visible, and
    // 145,623,456 at the second point puts the two exactly 500 kHz apart.
    v->FreqHz[kP1] = 145123456;
    v->SwrRatio[kP1] = 1.4307;
    v->ZAbsOhm[kP1] = 50.0264;
    v->LossDb[kP1] = 15.0306;
    v->PhaseDeg[kP1] = 89.912;
    v->RsOhm[kP1] = 46.9803;
    v->XsOhm[kP1] = 17.1898;
    v->LMicroH[kP1] = 2.7358;
    // The capacitance here is larger than the 12.5 at the other point. Which marker has the larger
    // one decides whether the reactance boxes show inductances or capacitances.
    v->CPicoF[kP1] = 9258.69;

    v->FreqHz[kP2] = 145623456;
    v->SwrRatio[kP2] = 12.3456;
    v->ZAbsOhm[kP2] = 1234.567;
    // A zero loss at one point and 15.0306 at the other give the cable loss test a minimum of 0.00
    // and a maximum that must be halved.
    v->LossDb[kP2] = 0;
    v->PhaseDeg[kP2] = -45.678;
    v->RsOhm[kP2] = 0.004;
    v->XsOhm[kP2] = -0.006;
    v->LMicroH[kP2] = 95.5;
    v->CPicoF[kP2] = 12.5;

    v->FreqHz[kP700k] = 145823456;
    v->M1Index = kP1;
    v->M2Index = kP2;
    return v;
}

// Sets the two marker boxes explicitly and leaves the other controls at their defaults.
GraphControls markers(bool m1, bool m2) {
    GraphControls c;
    c.TraceM1 = m1;
    c.TraceM2 = m2;
    return c;
}

// Column of a point's vertical line. PointsPerPixel is not set by readoutData, so call this after
// a pass has been drawn. With 501 / 573 points per pixel, point 120 gives 137.25, rounded to 137,
// hence column 184; point 380 gives 434.61, rounded to 435, hence column 482.
int markerX(int index, const Variables& v) {
    return int(platform::roundHalfEven((long double)index / v.PointsPerPixel)) + 47;
}

// Rows from `top` to `bottom` that hold `colour` somewhere within columns x .. x + width - 1.
std::vector<int> rowsWith(const QImage& img, QRgb colour, int x, int width, int top, int bottom) {
    std::vector<int> rows;
    for (int y = top; y <= bottom; ++y)
        if (countInRect(img, QRect(x, y, width, 1), colour) > 0) rows.push_back(y);
    return rows;
}

// Qt needs an application object before text can be drawn or measured with fonts, so it is
// obtained once, ahead of the first test of the suite.
class GraphReadoutsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::testApplication(); }
};

}  // namespace

// Checks the rounding of each box against the stored values: 12.3456 becomes 12.35, 0.004 becomes
// 0.00 and -0.006 becomes -0.01. For M1's frequency, 145.123456 cut to 8 significant digits is
// 145.12346, then padded to six decimals. The calculator label keeps all the digits and is
// produced only while the main window is active.
TEST_F(GraphReadoutsTest, MarkerRowsShowTheValuesOfTheirPoints) {
    auto v = readoutData();
    GraphControls c = markers(true, true);
    c.MainWindowActive = true;
    const Pass p = draw(*v, c);
    const std::vector<std::pair<std::string, std::string>> expected = {
        // M1's frequency keeps 8 significant digits, M2's all of them.
        {"EditFrM1", "145.123460"}, {"EditSwrM1", "1.43"}, {"EditZM1", "50.03"}, {"EditRlM1", "15.03"},
        {"EditPhaseM1", "89.91"}, {"EditRsM1", "46.98"}, {"EditXsM1", "17.19"},
        {"EditFrM2", "145.623456"}, {"EditSwrM2", "12.35"}, {"EditZM2", "1,234.57"}, {"EditRlM2", "0.00"},
        {"EditPhaseM2", "-45.68"}, {"EditRsM2", "0.00"}, {"EditXsM2", "-0.01"},
    };
    for (const auto& [control, text] : expected) EXPECT_EQ(p.texts.at(control), localised(text)) << control;
    EXPECT_EQ(p.readouts.CalculatorLabel, localised("F : 145.123456 Mhz (M1)"));

    // The boxes are written before the change handlers can see them: the frequency first.
    EXPECT_EQ(p.readouts.Boxes.front().control, "EditFrM1");

    c.MainWindowActive = false;
    EXPECT_FALSE(draw(*v, c).readouts.CalculatorLabel.has_value());
}

// The boxes are written in the analyser's one number locale, the one its edits read them
// back with: a decimal separator set at start-up shows in the boxes whatever the desktop
// has; the thousands come from the desktop (French: a blank), unless the desktop's is the
// decimal separator.
TEST_F(GraphReadoutsTest, BoxesFollowTheAnalysersNumberLocale) {
    struct Case {
        const char* desktop;
        const char* decimalChar;
        const char* frequency;
        const char* impedance;
    } const cases[] = {
        {testsupport::kEnglishDesktop, ".", "145.123460", "1,234.57"},
        {testsupport::kEnglishDesktop, ",", "145,123460", "1.234,57"},
        {"fr_FR.UTF-8", ",", "145,123460", "1 234,57"},
        {"fr_FR.UTF-8", ".", "145.123460", "1 234.57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + ", DecimalChar \"" + c.decimalChar + "\"");
        // The desktop locale has to be in force during both the drawing and the parsing, so this
        // object lives until the end of the loop body.
        const testsupport::ScopedLocale desktop(c.desktop);
        auto v = readoutData();
        v->DecimalChar = c.decimalChar;
        const Pass p = draw(*v, markers(true, true));
        EXPECT_EQ(p.texts.at("EditFrM1"), c.frequency);
        EXPECT_EQ(p.texts.at("EditZM2"), c.impedance);
        int64_t hz = 0;
        // Reads the written box back through the edit's own parser. The result ends in 460 rather
        // than 456 because the text had already been rounded to 8 significant digits.
        EXPECT_TRUE(parseMegahertzText(p.texts.at("EditFrM1"), *v, true, hz));
        EXPECT_EQ(hz, 145123460);
    }
}

// The bandwidth is the distance between the markers whatever their order, and Q is their mean
// frequency divided by it: 145,373,456 / 500,000 = 290.75. On one point the bandwidth box shows 0,
// but Q is divided by 0.0001 instead: 145,123,456 / 0.0001 = 1,451,234,560,000. Equal capacitances
// count as capacitive. With either marker off, the headings go back to neutral and the shared
// boxes are emptied.
TEST_F(GraphReadoutsTest, ReactanceBandwidthAndQFollowBothMarkers) {
    struct Case {
        const char* name;
        bool m1, m2;
        int i1, i2;
        const char *labelXs, *labelXl, *xl1, *xl2, *bw, *q;
    };
    const Case cases[] = {
        {"higher capacitance at M1: inductive", true, true, kP1, kP2,
         "| Xs | +j", "Xl to µH", "2.74", "95.50", "500,000", "290.75"},
        {"markers swapped: capacitive", true, true, kP2, kP1,
         "| Xs | -j", "Xc to pF", "12.50", "9,258.69", "500,000", "290.75"},
        {"same point: equal, capacitive, Q stays finite", true, true, kP1, kP1,
         "| Xs | -j", "Xc to pF", "9,258.69", "9,258.69", "0", "1,451,234,560,000.00"},
        {"only M1", true, false, kP1, kP2, "| Xs |", "---", "", "", "", ""},
        {"only M2", false, true, kP1, kP2, "| Xs |", "---", "", "", "", ""},
        {"no marker", false, false, kP1, kP2, "| Xs |", "---", "", "", "", ""},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto v = readoutData();
        // A heading left from an inductive reading must not survive a marker switched off.
        draw(*v, markers(true, true));
        v->M1Index = uint16_t(tc.i1);
        v->M2Index = uint16_t(tc.i2);
        const Texts t = draw(*v, markers(tc.m1, tc.m2)).texts;
        EXPECT_EQ(t.at("LabelXsM"), tc.labelXs);
        EXPECT_EQ(t.at("LabelXlM"), tc.labelXl);
        EXPECT_EQ(t.at("EditXlM1"), localised(tc.xl1));
        EXPECT_EQ(t.at("EditXlM2"), localised(tc.xl2));
        EXPECT_EQ(t.at("EditBw"), localised(tc.bw));
        EXPECT_EQ(t.at("EditQ"), localised(tc.q));
        // A marker that is off has its own row cleared, not left with the values of the first
        // pass.
        if (!tc.m1) {
            EXPECT_EQ(t.at("EditFrM1"), "");
        }
        if (!tc.m2) {
            EXPECT_EQ(t.at("EditSwrM2"), "");
        }
    }
}

// Length is computed in mode 2 only and loss in mode 1 only. At 700 kHz spacing, half a wavelength
// at velocity 0.66 is 0.66 x 300,000,000 / (2 x 700,000) = 141.43, and the expected length lies
// 0.05 below that. The loss at each marker is halved, since the measured signal crosses the cable
// twice: 15.0306 / 2 = 7.52, and its mean with 0 is 3.76.
TEST_F(GraphReadoutsTest, CableLengthAndLossOnlyInTheirModes) {
    struct Case {
        const char* name;
        int mode;
        int i1, i2;
        std::map<std::string, std::string> expected;  // "-" for a box the pass leaves alone
    };
    const std::vector<Case> cases = {
        {"length: 700 kHz spacing, velocity 0.66", 2, kP1, kP700k,
         {{"EditLong", "141.38"}, {"EditPerteMini", "-"}}},
        {"length: order of the markers does not matter", 2, kP700k, kP1, {{"EditLong", "141.38"}}},
        {"loss: one way through the cable", 1, kP1, kP2,
         {{"EditPerteMini", "0.00"}, {"EditPerteMaxi", "7.52"}, {"EditPerteMoyenne", "3.76"}, {"EditLong", "-"}}},
        {"loss: lower value at M2", 1, kP2, kP1,
         {{"EditPerteMini", "0.00"}, {"EditPerteMaxi", "7.52"}, {"EditPerteMoyenne", "3.76"}}},
        {"antenna: neither", 0, kP1, kP2, {{"EditLong", "-"}, {"EditPerteMaxi", "-"}}},
        {"transmission: neither", 3, kP1, kP2, {{"EditLong", "-"}, {"EditPerteMaxi", "-"}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto v = readoutData();
        v->ModeIndex = uint8_t(tc.mode);
        v->M1Index = uint16_t(tc.i1);
        v->M2Index = uint16_t(tc.i2);
        // Computed whatever the marker check boxes say.
        const Texts t = draw(*v, markers(false, false)).texts;
        for (const auto& [control, text] : tc.expected) {
            // A dash stands for "not written", which an empty expected string could not express,
            // as that would mean a cleared box.
            if (text == "-")
                EXPECT_EQ(t.count(control), 0u) << control;
            else
                EXPECT_EQ(t.at(control), localised(text)) << control;
        }
    }

    // Both markers on one point: half a wavelength at 1e-7 Hz, still a number.
    auto v = readoutData();
    // A zero spacing is replaced by 0.0000001 Hz before dividing: 99,000,000 / 0.0000001 =
    // 990,000,000,000,000. The division therefore stays finite with coinciding markers.
    v->ModeIndex = 2;
    v->M2Index = v->M1Index;
    EXPECT_EQ(draw(*v, markers(true, true)).texts.at("EditLong"), localised("990,000,000,000,000.00"));
}

// The search runs from point 1 to Samples inclusive and takes a point only when it is strictly
// below the best so far, which starts at 200. That is why the earlier of two equal points wins,
// and why index 0 can only mean that nothing was found.
TEST_F(GraphReadoutsTest, SwrMinimumIndexSkipsPointZeroAndKeepsTheFirstOfATie) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> swr;  // on top of SWR 3 everywhere
        int expected;
    };
    const std::vector<Case> cases = {
        {"lowest point", {{250, 1.1}, {300, 1.2}}, 250},
        {"tie: the first wins", {{300, 1.05}, {200, 1.05}}, 200},
        {"point 0 is never a candidate", {{0, 1.0}, {400, 1.5}}, 400},
        {"the last point counts", {{500, 1.01}}, 500},
        {"points past the sweep do not", {{501, 1.0}, {10, 2.0}}, 10},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto v = readoutData();
        // Runs one point past the sweep so that 501 also holds a known value before a case lowers
        // it.
        for (int i = 0; i <= 501; ++i) v->SwrRatio[i] = 3;
        for (const auto& [i, s] : tc.swr) v->SwrRatio[i] = s;
        EXPECT_EQ(swrMinimumIndex(*v), tc.expected);
    }

    auto v = readoutData();
    for (int i = 0; i <= v->Samples; ++i) v->SwrRatio[i] = 200;
    EXPECT_EQ(swrMinimumIndex(*v), 0);  // nothing below 200
    for (int i = 0; i <= v->Samples; ++i) v->SwrRatio[i] = 0;
    EXPECT_EQ(swrMinimumIndex(*v), 1);  // cleared arrays
}

TEST_F(GraphReadoutsTest, SwrMinimumIsFoundAndDrawnOnScreenPassesOnly) {
    auto v = readoutData();
    v->SwrRatio[kP2] = 1.2;
    v->SwrRatio[kP1] = 1.25;
    GraphControls c;
    c.TraceMini = true;
    Pass p = draw(*v, c);
    EXPECT_EQ(v->SwrMinIndex, kP2);
    EXPECT_EQ(p.texts.at("EditFrSwr"), localised("145.623456"));
    EXPECT_EQ(p.texts.at("EditSwrSwr"), localised("1.20"));
    EXPECT_EQ(p.texts.at("EditZSwr"), localised("1,234.57"));
    const int x = markerX(kP2, *v);
    // The line must be unbroken: rows 21 to kG + 20 are exactly kG rows, and each must hold the
    // colour in that single column.
    EXPECT_EQ(rowsWith(p.image, rgbOf(ColorSwrMini), x, 1, 21, kG + 20).size(), size_t(kG));
    // Right half of the plot: its labels stand left of the line.
    EXPECT_GT(countInRect(p.image, QRect(x - 28, 22, 27, 24), rgbOf(ColorSwrMini)), 0);
    EXPECT_EQ(countInRect(p.image, QRect(x + 1, 22, 30, 24), rgbOf(ColorSwrMini)), 0);

    // An image-file pass leaves the index, the row and the picture alone.
    v->SwrRatio[kP1] = 1.0;
    v->SaveImageFlag = true;
    p = draw(*v, c);
    EXPECT_EQ(v->SwrMinIndex, kP2);
    EXPECT_EQ(p.texts.count("EditFrSwr"), 0u);
    EXPECT_EQ(countInRect(p.image, p.image.rect(), rgbOf(ColorSwrMini)), 0);

    // Switched off: the row is emptied on any pass.
    c.TraceMini = false;
    p = draw(*v, c);
    for (const char* box : {"EditFrSwr", "EditSwrSwr", "EditZSwr", "EditRlSwr", "EditPhaseSwr", "EditRsSwr", "EditXsSwr"})
        EXPECT_EQ(p.texts.at(box), "") << box;
}

// Marker lines belong to the screen only. A label goes on the side facing the middle of the plot,
// so it does not run off the edge; the halves are told apart by comparing twice the column with
// the plot width.
TEST_F(GraphReadoutsTest, MarkerLinesOnScreenWithLabelsBesideThemAndNoneInFiles) {
    auto v = readoutData();
    Pass p = draw(*v, markers(true, true));
    const int x1 = markerX(kP1, *v), x2 = markerX(kP2, *v);
    ASSERT_LT(2 * x1, kH);
    ASSERT_GT(2 * x2, kH);
    EXPECT_EQ(rowsWith(p.image, rgbOf(ColorM1), x1, 1, 21, kG + 20).size(), size_t(kG));
    EXPECT_EQ(rowsWith(p.image, rgbOf(ColorM2), x2, 1, 21, kG + 20).size(), size_t(kG));
    // M1 in the left half: label on the right of its line; M2 in the right half: on the left.
    EXPECT_GT(countInRect(p.image, QRect(x1 + 3, 22, 16, 12), rgbOf(ColorM1)), 0);
    EXPECT_EQ(countInRect(p.image, QRect(x1 - 17, 22, 16, 12), rgbOf(ColorM1)), 0);
    EXPECT_GT(countInRect(p.image, QRect(x2 - 17, 22, 16, 12), rgbOf(ColorM2)), 0);
    EXPECT_EQ(countInRect(p.image, QRect(x2 + 1, 22, 16, 12), rgbOf(ColorM2)), 0);

    for (bool print : {false, true}) {
        SCOPED_TRACE(print ? "printer" : "image file");
        // Sets exactly one of the two flags on each turn, so file and printer output are tested
        // separately.
        v->SaveImageFlag = !print;
        v->PrintFlag = print;
        p = draw(*v, markers(true, true));
        EXPECT_EQ(countInRect(p.image, p.image.rect(), rgbOf(ColorM1)), 0);
        EXPECT_EQ(countInRect(p.image, p.image.rect(), rgbOf(ColorM2)), 0);
        // The marker rows keep what the screen showed; the values from both markers follow.
        EXPECT_EQ(p.texts.count("EditFrM1"), 0u);
        EXPECT_EQ(p.texts.count("EditXsM2"), 0u);
        EXPECT_EQ(p.texts.at("EditBw"), localised("500,000"));
        EXPECT_EQ(p.texts.at("EditXlM1"), localised("2.74"));
    }
}

TEST_F(GraphReadoutsTest, MemoLineKeepsItsRelativeHeightAndShowsTheScalesThere) {
    // The line stands at plot height / ratio below the top row 20: 350 / 3 rounds to 117, giving
    // row 137. The text then reads each scale at that height. The part below the line is 233 / 350
    // = 0.666, so SWR is 10 to the power 0.666 = 4.6, phase 180 x 0.666 = 120 and impedance 500 x
    // 0.666 = 333. Loss grows downwards: 30 x 117 / 350 = 10. On the signed display phase runs
    // from -180 to 180, giving 60, and Xs from -500 to 500, giving 166.
    struct Case {
        const char* name;
        int graphHeight;
        double ratio;
        bool halfRange;
        int row;
        const char* text;
    };
    const Case cases[] = {
        {"unsigned display", 390, 3.0, true, 137, "Memo = Swr 4.6, 10 dB, 120° ,333 ohms"},
        {"signed display: Xs then |Z|", 390, 3.0, false, 137, "Memo = Swr 4.6, 10 dB, 60° ,166 / 333 ohms"},
        {"near the top: below the line", 390, 35.0, true, 30, "Memo Swr 9.4, 1 dB, 175° ,486 ohms"},
        {"same ratio on a taller window", 740, 3.0, true, 253, "Memo = Swr 4.6, 10 dB, 120° ,334 ohms"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto v = readoutData();
        v->GraphHeight = tc.graphHeight;
        v->PhaseHalfRange = tc.halfRange;
        v->MemoOn = true;
        v->MemoRatio = tc.ratio;
        // Tests the wording straight from the row, independently of whether the line is drawn
        // there.
        EXPECT_EQ(memoLineText(*v, tc.row), localisedDecimals(tc.text));
        GraphControls c;
        c.MTracerFrequences = false;  // no vertical lines in the Frame colour
        const QImage img = draw(*v, c).image;
        const int H = v->GraphWidth - 50;
        // Requires the colour in every column from 46 to H - 1, so a gap in the line fails.
        EXPECT_EQ(countInRect(img, QRect(46, tc.row, H - 46, 1), rgbOf(ColorFrame)), H - 46);
        // The text stands above the line, or below it near the top.
        const QRect below(48, tc.row + 2, 150, 10), above(48, std::max(tc.row - 14, 21), 150, 10);
        const bool nearTop = tc.row < 35;
        EXPECT_GT(countInRect(img, nearTop ? below : above, rgbOf(ColorFrame)), 20);
        // Near the top the rectangle above the line would reach the line itself: at row 30 it
        // covers rows 21 to 30. Cutting it to rows 21 to 29 keeps the line's own pixels out of the
        // count.
        EXPECT_EQ(countInRect(img, nearTop ? above.intersected(QRect(48, 21, 150, tc.row - 21)) : below,
                              rgbOf(ColorFrame)), 0);
    }

    auto v = readoutData();
    v->MemoRatio = 3.0;
    GraphControls c;
    c.MTracerFrequences = false;
    const QImage off = draw(*v, c).image;  // MemoOn not set
    EXPECT_EQ(countInRect(off, QRect(46, 137, kH - 46, 1), rgbOf(ColorFrame)), 0);
}

// The read-out for M1 or M2 depends on its own box and not on the marker being shown, whereas the
// minimum's also needs TraceMini. When both M1 and the minimum are asked for, M1 is painted over
// the minimum in the same place.
TEST_F(GraphReadoutsTest, BigReadoutsPaintFrequencyAndSwrOnTheirRowColour) {
    const QRgb lime = qRgb(0, 255, 0), aqua = qRgb(0, 255, 255), silver = qRgb(192, 192, 192);
    struct Case {
        const char* name;
        bool mini, grosSwr, grosM1, grosM2, file;
        QRgb background;  // 0: none
        int point;
    };
    const Case cases[] = {
        {"SWR minimum on lime", true, true, false, false, false, lime, kP2},
        {"M1 on aqua, marker not shown", false, false, true, false, false, aqua, kP1},
        {"M2 on silver", false, false, false, true, false, silver, kP2},
        {"M1 over the minimum", true, true, true, false, false, aqua, kP1},
        {"minimum read-out needs the minimum shown", false, true, false, false, false, 0, 0},
        {"never in an image file", true, true, true, true, true, 0, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto v = readoutData();
        v->SwrRatio[kP2] = 1.2;
        v->SaveImageFlag = tc.file;
        GraphControls c;
        c.TraceMini = tc.mini;
        c.GrosSWR = tc.grosSwr;
        c.GrosM1 = tc.grosM1;
        c.GrosM2 = tc.grosM2;
        const QImage img = draw(*v, c).image;
        if (tc.background == 0) {
            for (QRgb colour : {lime, aqua, silver}) EXPECT_EQ(countInRect(img, QRect(58, 25, 400, 42), colour), 0);
            continue;
        }
        // The cell is as wide as its text in the 42-pixel font: the text is the point's.
        const std::string text = " " + localised(tc.point == kP1 ? "145,123,456 -> 1.43" : "145,623,456 -> 1.20") + " ";
        QImage scratch(10, 10, QImage::Format_RGB32);
        // Measures the expected text with the same canvas class and font height as the drawing, so
        // the test does not depend on which font is installed.
        GraphCanvas canvas(scratch);
        canvas.setFontCellHeight(42);
        const QSize cell = canvas.textCell(QString::fromStdString(text));
        // Walks along the cell's top row until the background colour ends. The width reached
        // identifies the text, and the two pixel checks below fix the cell's bottom edge.
        int right = 58;
        while (img.pixel(right, 25) == tc.background) ++right;
        EXPECT_EQ(right, 58 + cell.width());
        EXPECT_EQ(img.pixel(58, 25 + cell.height() - 1), tc.background);
        EXPECT_NE(img.pixel(58, 25 + cell.height()), tc.background);
    }
}

// With no sweep yet, SWR is 0 throughout and the search gives point 1, so the minimum's frequency
// is the start plus one step. The loss of 100.00 is halved to 50.00 in mode 1. Q is the mean of
// 60.786 and 119.14 MHz over 58.354 MHz: 89.963 / 58.354 = 1.54.
TEST_F(GraphReadoutsTest, BeforeAnySweepEveryModeShowsNumbers) {
    struct Case {
        int mode;
        bool mini;
        std::map<std::string, std::string> expected;
    };
    const std::vector<Case> cases = {
        {0, true,
         {{"EditFrSwr", "1.358000"}, {"EditSwrSwr", "0.00"}, {"EditRlSwr", "100.00"}, {"EditFrM1", ""},
          {"LabelXsM", "| Xs |"}, {"LabelXlM", "---"}, {"EditBw", ""}}},
        {1, false,
         {{"EditFrM1", "60.786000"}, {"EditSwrM1", "0.00"}, {"EditRlM1", "100.00"}, {"EditFrM2", "119.140000"},
          {"LabelXlM", "Xc to pF"}, {"EditXlM1", "0.00"}, {"EditBw", "58,354,000"}, {"EditQ", "1.54"},
          {"EditPerteMini", "50.00"}, {"EditPerteMaxi", "50.00"}, {"EditPerteMoyenne", "50.00"}, {"EditFrSwr", ""}}},
        {2, false, {{"EditLong", "1.65"}, {"EditBw", "58,354,000"}, {"EditPhaseM1", "0.00"}}},
        {3, false, {{"EditFrM1", ""}, {"EditBw", ""}, {"EditQ", ""}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.mode);
        // As the window starts: frequencies from the default range, then the mode applied.
        auto v = std::make_unique<Variables>();
        useTestColours(*v);
        v->GraphWidth = 670;
        v->GraphHeight = 390;
        for (int i = 0; i < kComputedPoints; ++i) v->FreqHz[i] = i * double(v->StepHz) + v->FStartHz;
        // Apply the mode before drawing. The marker boxes are then copied by hand from the mode's
        // controls, because the pass takes them from GraphControls.
        ASSERT_TRUE(applyModeState(*v, tc.mode, "mode"));
        const ModeControls mode = controlsForMode(tc.mode);
        GraphControls c;
        c.TraceM1 = c.TraceM2 = mode.traceM1M2.checked;
        c.TraceMini = tc.mini;
        const Pass p = draw(*v, c);
        for (const auto& [control, text] : tc.expected) EXPECT_EQ(p.texts.at(control), localised(text)) << control;
        // Looks through each box the pass wrote, including those the case does not list, for a
        // division that gave no number.
        for (const BoxText& b : p.readouts.Boxes) {
            EXPECT_EQ(b.text.find("NAN"), std::string::npos) << b.control;
            EXPECT_EQ(b.text.find("INF"), std::string::npos) << b.control;
        }
    }
}

// The small texts were laid out for a 6-pixel or 6-point font; each mode must get the same
// legible one, whichever scales it shows.
TEST_F(GraphReadoutsTest, SmallTextsAreLegibleAndAlikeInEveryMode) {
    // Text height is measured as the count of pixel rows holding the text's colour. Mode 0 is the
    // reference for the others, and at least 7 rows are required.
    std::vector<size_t> legendHeights, scaleHeights;
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        auto v = readoutData();
        const ModeControls m = controlsForMode(mode);
        GraphControls c = markers(true, true);
        c.TraceSWR = m.traceSwr.checked;
        c.TraceZ = m.traceZ.checked;
        c.TraceRL = m.traceRl.checked;
        c.TracePhase = m.tracePhase.checked;
        c.TraceRs = m.traceRs.checked;
        c.TraceXS = m.traceXs.checked;
        c.GrosM1 = mode == 0;  // the big read-out must hand the small font back
        const QImage img = draw(*v, c).image;
        // "SWR" of the legend, and the start frequency under the plot.
        legendHeights.push_back(rowsWith(img, rgbOf(ColorSwr), kH - 275, 30, 0, 19).size());
        scaleHeights.push_back(rowsWith(img, rgbOf(ColorFrame), 20, 60, kG + 23, kG + 38).size());
    }
    for (size_t k = 0; k < legendHeights.size(); ++k) {
        EXPECT_GE(legendHeights[k], 7u) << "mode " << k;
        EXPECT_EQ(legendHeights[k], legendHeights[0]) << "mode " << k;
        EXPECT_GE(scaleHeights[k], 7u) << "mode " << k;
        EXPECT_EQ(scaleHeights[k], scaleHeights[0]) << "mode " << k;
    }

    // Each legend entry ends before the next one starts (their cells are opaque).
    QImage scratch(10, 10, QImage::Format_RGB32);
    GraphCanvas canvas(scratch);
    canvas.setSmallTextFont();
    // Each number is the distance of an entry's left edge from the plot's right edge, so the
    // difference between neighbours is the room for the first of them: 350 - 275 = 75 pixels for
    // "Legende :". The last pair is only an end mark at column H + 50, the full GraphWidth.
    const std::vector<std::pair<int, const char*>> legend = {
        {350, "Legende :"}, {275, "SWR"}, {245, "| Z |"}, {220, "R.L."}, {195, "Phase"},
        {160, "Rs"}, {140, "| Xs |"}, {110, "(X,R,Z = Ohms.)"}, {-50, ""}};
    for (size_t k = 0; k + 1 < legend.size(); ++k)
        EXPECT_LE(canvas.textCell(QString::fromUtf8(legend[k].second)).width(), legend[k].first - legend[k + 1].first)
            << legend[k].second;
}
