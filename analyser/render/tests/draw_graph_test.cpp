/*
 * Draws synthetic sweeps with DrawGraph and compares pixels of the returned image with positions
 * worked out here. knownData fills a Variables with smooth curves, pointX and kCurveRows turn a
 * data point into its expected column and row, and rgbOf gives the colour to find there. Lines and
 * labels are checked at literal positions or by counting coloured pixels in a small rectangle.
 * Variables carries the target flags in and PointsPerPixel out, so flags and sizes must be set
 * before the draw and the ratio read after it.
 */
#include "analyser/render/draw_graph.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analyser/core/language.h"
#include "analyser/render/graph_scale.h"
#include "analyser/render/tests/graph_test_colours.h"
#include "platform/image/halftone_palette.h"
#include "platform/text/rounding.h"
#include "testing/qt_application.h"

using namespace analyser;
using namespace analyser::test;

namespace {


// Each curve moves inside its own band of rows (plot of 800 x 570 window: G = 350),
// so no curve crosses another and every vertex keeps its colour.
double wave(int i, double mid, double amplitude) { return mid + amplitude * std::sin(i * 0.05); }

// Points run from 0 to Samples inclusive: 500 samples fill 501 entries, and the last frequency, 1
// MHz + 500 x 58 kHz, meets FEndHz at 30 MHz. With halfRange the phases are stored negative, so a
// drawing that forgot to take the magnitude would land below the 0 to 180 scale.
std::unique_ptr<Variables> knownData(bool halfRange) {
    auto v = std::make_unique<Variables>();
    useTestColours(*v);
    v->GraphWidth = 800 - 130;
    v->GraphHeight = 570 - 180;
    v->Samples = 500;
    v->FStartHz = 1000000;
    v->FEndHz = 30000000;
    v->PhaseHalfRange = halfRange;
    v->LangText[LangSlot::Phase] = "Phase";
    v->LangText[LangSlot::Legend] = "Legende";
    for (int i = 0; i <= v->Samples; ++i) {
        v->FreqHz[i] = 1e6 + i * 58000.0;
        v->ZAbsOhm[i] = wave(i, 457, 10);               // rows ~40..60
        v->LossDb[i] = wave(i, 5.9, 0.6);               // rows ~80..100
        v->PhaseDeg[i] = halfRange ? -wave(i, 124, 3)   // drawn as its magnitude
                                   : wave(i, 80, 8);    // signed: rows ~110..126
        v->RsOhm[i] = wave(i, 287, 10);                 // rows ~160..180
        v->XsOhm[i] = halfRange ? wave(i, 230, 10)      // rows ~200..220
                                : wave(i, -150, 20);    // signed: rows ~226..240
        v->SwrRatio[i] = wave(i, 1.9, 0.2);             // rows ~250..300
    }
    return v;
}

GraphControls allCurves() {
    GraphControls c;
    c.TraceSWR = c.TraceZ = c.TraceRL = c.TracePhase = c.TraceRs = c.TraceXS = true;
    return c;
}

// Pairs a curve's colour with the function giving the pixel row of data point i at plot height G.
// The +21 in these functions moves ScaleY's result below the top frame line at row 20.
struct CurveRow {
    ColorItem item;
    int (*row)(const Variables&, int G, int i);
};

const CurveRow kCurveRows[] = {
    {ColorSwr, [](const Variables& v, int G, int i) {
         // The logarithm makes the 0 to 10 scale span SWR 1 to 10. SWR 2 gives 3.01, so 350 -
         // 105.4 rounds to 245, row 266. Ratios below 1 are raised to 1, as their negative
         // logarithm would fall under the bottom line.
         return ScaleY(G, true, 10, 0, 10 * std::log10(std::max(v.SwrRatio[i], 1.0))) + 21; }},
    {ColorZ, [](const Variables& v, int G, int i) { return ScaleY(G, true, 500, 0, v.ZAbsOhm[i]) + 21; }},
    {ColorRL, [](const Variables& v, int G, int i) {
         // Not inverted: 0 dB lies at the top and a larger loss further down. Without an offset,
         // 10 dB on a 30 dB scale gives 350 / 3, rounded to 117, row 138.
         return ScaleY(G, false, v.RLScale, 0, v.LossDb[i] + v.RLOffset) + 21; }},
    {ColorPhase, [](const Variables& v, int G, int i) {
         return v.PhaseHalfRange ? ScaleY(G, true, 180, 0, std::fabs(v.PhaseDeg[i])) + 21
                                 : ScaleY(G, true, 180, -180, v.PhaseDeg[i]) + 21; }},
    {ColorRs, [](const Variables& v, int G, int i) { return ScaleY(G, true, 500, 0, v.RsOhm[i]) + 21; }},
    {ColorXs, [](const Variables& v, int G, int i) {
         return v.PhaseHalfRange ? ScaleY(G, true, 500, 0, v.XsOhm[i]) + 21
                                 : ScaleY(G, true, 500, -500, v.XsOhm[i]) + 21; }},
};

// The sample intervals are spread over H - 47 pixels. With H = 620 and 500 samples, point 100
// gives 114.6, rounded to 115, column 161; point 500 gives 573 + 46 = 619, just inside the right
// frame line.
int pointX(int i, int samples, int H) {
    return int(platform::roundHalfEven((long double)i * (H - 47) / samples)) + 46;
}

class DrawGraphTest : public ::testing::Test {
protected:
    // Qt needs its application object before text can be painted; gtest runs this once, before the
    // suite's first test.
    static void SetUpTestSuite() { testsupport::testApplication(); }
};

}  // namespace

// With both flags set the printer size must win. AxisRight is the bitmap width less 50 in each
// case, but the height margin is 40 on the screen and 41 for image and printer, which leaves one
// spare row below the border there.
TEST_F(DrawGraphTest, TargetsFixGeometry) {
    Variables v;
    v.GraphWidth = 670;
    v.GraphHeight = 390;
    struct Case { bool save, print; RenderTarget t; int w, h, right, axisHeight; };
    const Case cases[] = {
        {false, false, RenderTarget::Screen, 670, 390, 620, 350},
        {true, false, RenderTarget::ImageFile, 1024, 768, 974, 727},
        {false, true, RenderTarget::Printer, 1170, 826, 1120, 785},
        {true, true, RenderTarget::Printer, 1170, 826, 1120, 785},
    };
    for (const auto& c : cases) {
        v.SaveImageFlag = c.save;
        v.PrintFlag = c.print;
        const GraphGeometry g = graphGeometryFor(v);
        EXPECT_EQ(g.Target, c.t);
        EXPECT_EQ(g.BitmapWidth, c.w);
        EXPECT_EQ(g.BitmapHeight, c.h);
        EXPECT_EQ(g.AxisRight, c.right);
        EXPECT_EQ(g.AxisHeight, c.axisHeight);
    }
}

TEST_F(DrawGraphTest, ScreenAt800x570HasFrameGridScalesAndOnlyPaletteColours) {
    auto v = knownData(true);
    GraphControls c;  // SWR and R.L. curves, vertical lines on
    c.TraceZ = true;
    c.MTracer50ohms = true;
    const QImage img = DrawGraph(*v, c);
    ASSERT_EQ(img.size(), QSize(670, 390));
    // Points 0 to 500 make 501, spread over H - 47 = 573 columns. This is the ratio SampleAtX
    // takes to map a column back to a point.
    EXPECT_DOUBLE_EQ(v->PointsPerPixel, 501.0 / 573.0);
    const int G = 350, H = 620;

    std::set<QRgb> palette;
    for (const auto& e : platform::image::halftonePalette()) palette.insert(qRgb(e.r, e.g, e.b));
    // A blended edge from anti-aliased lines or text would bring in-between colours, which the
    // exact comparisons below could not match. ASSERT stops at the first stray pixel.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_TRUE(palette.count(img.pixel(x, y))) << x << "," << y;

    const QRgb frame = rgbOf(ColorFrame), bottom = rgbOf(ColorBottom);
    // Outer border, then the plot frame (45, 20)-(H, G + 21).
    for (QPoint p : {QPoint(0, 0), QPoint(669, 0), QPoint(0, 389), QPoint(669, 389), QPoint(300, 389),
                     QPoint(45, 20), QPoint(H, 20), QPoint(H, G + 21), QPoint(45, G + 21), QPoint(45, 200),
                     QPoint(H, 200), QPoint(300, 20), QPoint(300, G + 21)})
        EXPECT_EQ(img.pixel(p), frame) << p.x() << "," << p.y();
    EXPECT_EQ(img.pixel(1, 200), bottom);
    EXPECT_EQ(img.pixel(H + 1, 200), bottom);

    // n = Round(573 / 100) - 1 = 5 vertical lines at Round(k / 6 x 573) + 47, rows 21..G + 21.
    const int lineX[5] = {143, 238, 333, 429, 525};
    // Halves go to the even neighbour: 95.5 becomes 96 for column 143, while 286.5 becomes 286 for
    // column 333. Row 21 is the first one inside the frame.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(img.pixel(lineX[k], 21), frame) << k;
        EXPECT_EQ(img.pixel(lineX[k], 240), frame) << k;
        EXPECT_EQ(img.pixel(lineX[k] + 1, 240), bottom) << k;
    }

    // Dashed grid rows start with a dash at x = 46 and stop before H - 2.
    struct Grid { int row; ColorItem item; };
    // The rows follow from G = 350: R.L. 3, 6, 10 and 20 dB on a 30 dB scale, then SWR 5, 3, 2 and
    // 1.5. The phase quarters 87.5 and 262.5 round to the even 88 and 262. On the 500 ohm scale,
    // 50 ohm lies 35 rows above the bottom, at 315.
    const Grid grids[] = {
        {35 + 21, ColorRL}, {70 + 21, ColorRL}, {117 + 21, ColorRL}, {233 + 21, ColorRL},
        {105 + 21, ColorSwr}, {183 + 21, ColorSwr}, {245 + 21, ColorSwr}, {288 + 21, ColorSwr},
        {88 + 21, ColorPhase}, {175 + 21, ColorPhase}, {262 + 21, ColorPhase},  // quarter lines
        {315 + 21, ColorOhms},                                                  // 50 ohm
    };
    for (const auto& g : grids) {
        EXPECT_EQ(img.pixel(46, g.row), rgbOf(g.item)) << g.row;
        EXPECT_EQ(img.pixel(54, g.row), rgbOf(g.item)) << g.row;
        EXPECT_EQ(img.pixel(H - 2, g.row), bottom) << g.row;
    }

    // Scale labels, legend and frequency scale: some glyph pixel in each text's cell.
    struct Label { int x, y; ColorItem item; };
    const Label labels[] = {
        {2, 2, ColorRL},        {4, 18, ColorRL},       {4, G + 10, ColorRL},
        {20, 2, ColorSwr},      {30, 18, ColorSwr},     {36, G + 10, ColorSwr},
        {H + 40, 2, ColorOhms}, {H + 25, 18, ColorOhms}, {H + 25, 315 + 15, ColorOhms},
        {H - 350, 2, ColorFrame}, {H - 275, 2, ColorSwr}, {H - 245, 2, ColorZ}, {H - 220, 2, ColorRL},
        {H - 195, 2, ColorPhase}, {H - 160, 2, ColorRs}, {H - 140, 2, ColorXs}, {H - 110, 2, ColorOhms},
        {20, G + 24, ColorFrame}, {H - 30, G + 24, ColorFrame},
    };
    for (const auto& l : labels)
        EXPECT_GT(countInRect(img, QRect(l.x, l.y, 8, 8), rgbOf(l.item)), 0) << l.x << "," << l.y;
    // No phase scale without the phase curve.
    EXPECT_EQ(countInRect(img, QRect(H + 1, 20, 20, G), rgbOf(ColorPhase)), 0);
}

TEST_F(DrawGraphTest, SixCurvesInTheirColoursAtComputedPixels) {
    struct Case { bool halfRange; uint8_t rlScale; double rlOffset; };
    // The second case changes scale, offset and phase display together, so a curve that ignored
    // RLScale, RLOffset or PhaseHalfRange would miss its row.
    for (const Case& c : {Case{true, 30, 0}, Case{false, 60, 3.5}}) {
        SCOPED_TRACE(c.halfRange ? "0 to 180 display, 30 dB" : "-180 to +180 display, 60 dB, offset");
        auto v = knownData(c.halfRange);
        v->RLScale = c.rlScale;
        v->RLOffset = c.rlOffset;
        const QImage img = DrawGraph(*v, allCurves());
        const int G = 350, H = 620;
        for (const auto& curve : kCurveRows) {
            for (int i : {0, 1, 2, 100, 250, 333, 499}) {
                const QPoint p(pointX(i, v->Samples, H), curve.row(*v, G, i));
                EXPECT_EQ(img.pixel(p), rgbOf(curve.item)) << "item " << curve.item << " point " << i;
            }
            // The polyline leaves out its very last point only.
            const QPoint last(pointX(500, 500, H), curve.row(*v, G, 500));
            EXPECT_EQ(last.x(), 619);
            EXPECT_NE(img.pixel(last), rgbOf(curve.item)) << "item " << curve.item;
        }
    }
}

TEST_F(DrawGraphTest, UncheckedCurvesAreAbsentAndThickPenWidens) {
    auto v = knownData(true);
    GraphControls c;
    c.TraceRL = false;  // SWR alone: no quarter lines, no ohm scale
    QImage img = DrawGraph(*v, c);
    const QRect plot(46, 21, 620 - 46, 350);
    EXPECT_GT(countInRect(img, plot, rgbOf(ColorSwr)), 500);
    for (ColorItem item : {ColorZ, ColorRL, ColorPhase, ColorRs, ColorXs, ColorOhms})
        EXPECT_EQ(countInRect(img, plot, rgbOf(item)), 0) << item;

    // Point 100 takes sin(5), close to the trough of the sine, where the curve is nearly level. A
    // thin pen therefore leaves the row above free, while the thick one fills rows y - 1 to y + 1.
    const int i = 100, x = pointX(i, 500, 620), y = kCurveRows[0].row(*v, 350, i);
    EXPECT_NE(img.pixel(x, y - 1), rgbOf(ColorSwr));
    c.RbEpais = true;
    img = DrawGraph(*v, c);
    for (int dy : {-1, 0, 1}) EXPECT_EQ(img.pixel(x, y + dy), rgbOf(ColorSwr)) << dy;

    c.MTracerFrequences = false;
    img = DrawGraph(*v, c);
    EXPECT_EQ(img.pixel(143, 240), rgbOf(ColorBottom));
}

TEST_F(DrawGraphTest, ValuesOffTheScaleAreErasedInTheMarginStrips) {
    auto v = knownData(true);
    // Two of these points map outside the bitmap: 2000 ohm to row 350 - 1400 + 21 = -1029, and 45
    // dB to row 525 + 21 = 546 of only 390. The lines leading to them cross the margins, which is
    // what the erasing has to cover.
    v->ZAbsOhm[50] = 2000;   // far above the scale
    v->SwrRatio[400] = 0.2;  // below 1: drawn on the bottom line
    v->LossDb[300] = 45;     // below the 30 dB scale
    GraphControls c = allCurves();
    const QImage img = DrawGraph(*v, c);
    const int G = 350, H = 620;
    const int spike = pointX(50, 500, H);
    for (int y = 1; y < 20; ++y)
        for (int x = spike - 2; x <= spike + 2; ++x) ASSERT_EQ(img.pixel(x, y), rgbOf(ColorBottom)) << x << "," << y;
    EXPECT_GT(countInRect(img, QRect(spike - 2, 0, 5, 1), rgbOf(ColorZ)), 0);  // row 0 keeps it
    EXPECT_GT(countInRect(img, QRect(spike - 2, 21, 5, 20), rgbOf(ColorZ)), 0);
    EXPECT_EQ(img.pixel(pointX(400, 500, H), G + 21), rgbOf(ColorFrame));  // frame drawn over it
    // SWR 0.2 is held at a logarithm of 0, which is row G + 21 itself. The steep lines from the
    // neighbouring points leave SWR colour in the row just above the frame.
    EXPECT_EQ(img.pixel(pointX(400, 500, H), G + 20), rgbOf(ColorSwr));
    const int low = pointX(300, 500, H);
    EXPECT_EQ(countInRect(img, QRect(low - 2, G + 22, 5, 17), rgbOf(ColorRL)), 0);
}

TEST_F(DrawGraphTest, ImageAndPrinterTargetsUseTheirSizeColumnAndTitle) {
    struct Case { bool save, print; int t; QSize size; int G, H; };
    const Case cases[] = {{true, false, 1, {1024, 768}, 727, 974}, {false, true, 2, {1170, 826}, 785, 1120}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.t);
        auto v = knownData(true);
        v->GraphWidth = 300;  // the window size does not matter
        v->GraphHeight = 200;
        v->SaveImageFlag = tc.save;
        v->PrintFlag = tc.print;
        // Red sits in the low byte, so 0x008080 means red and green at 128 and no blue, matching
        // the qRgb(128, 128, 0) expected below.
        v->Colors[ColorSwr][tc.t] = 0x008080;     // olive: differs from the screen column
        v->Colors[ColorBottom][tc.t] = 0xC0C0C0;  // silver
        v->GraphTitle = "Antenne : x.bmp";
        const QImage img = DrawGraph(*v, GraphControls{});
        ASSERT_EQ(img.size(), tc.size);
        EXPECT_DOUBLE_EQ(v->PointsPerPixel, 501.0 / (tc.H - 47));
        const QRgb silver = qRgb(192, 192, 192);
        EXPECT_EQ(img.pixel(500, 300), silver);
        EXPECT_EQ(img.pixel(tc.H, 300), rgbOf(ColorFrame));
        EXPECT_EQ(img.pixel(500, tc.G + 39), rgbOf(ColorFrame));               // border's last row
        EXPECT_EQ(img.pixel(500, tc.size.height() - 1), qRgb(255, 255, 255));  // untouched row
        const int i = 250;
        EXPECT_EQ(img.pixel(pointX(i, 500, tc.H), kCurveRows[0].row(*v, tc.G, i)), qRgb(128, 128, 0));
        EXPECT_GT(countInRect(img, QRect(100, 2, 40, 8), rgbOf(ColorFrame)), 0);  // title
    }
}

TEST_F(DrawGraphTest, ReadOutLinesLieOverTheCurvesUnderTheFrameAtOnePixel) {
    auto v = knownData(true);
    GraphControls c = allCurves();
    c.RbEpais = true;   // thick curves: the marker line still takes a one-pixel pen
    c.TraceM1 = true;
    v->M1Index = 250;
    const QImage img = DrawGraph(*v, c);
    const int G = 350;
    // Here 250 / (501 / 573) = 285.9 gives column 286 + 47 = 333. A vertical grid line runs there
    // too, so the full count of G pixels shows that the marker covers the grid as well as the
    // curves.
    const int x = int(platform::roundHalfEven((long double)v->M1Index / v->PointsPerPixel)) + 47;
    EXPECT_EQ(countInRect(img, QRect(x, 21, 1, G), rgbOf(ColorM1)), G) << "drawn after every curve";
    EXPECT_EQ(img.pixel(x, 20), rgbOf(ColorFrame)) << "the frame is drawn over the line's ends";
    EXPECT_EQ(img.pixel(x, G + 21), rgbOf(ColorFrame));
    // Below its label, nothing of the marker's colour beside the line.
    EXPECT_EQ(countInRect(img, QRect(x - 1, 40, 1, G - 19), rgbOf(ColorM1)), 0);
    EXPECT_EQ(countInRect(img, QRect(x + 1, 40, 1, G - 19), rgbOf(ColorM1)), 0);
}

TEST_F(DrawGraphTest, ScreenTooSmallForScalesIsOnlyBackground) {
    auto v = knownData(true);
    // Set beforehand to show that a pass without scales leaves the stored ratio alone. A zero size
    // gives a null image, and 120 x 30 gives plain background without even a border.
    v->PointsPerPixel = 0.25;
    v->GraphWidth = 0;
    v->GraphHeight = 0;
    EXPECT_TRUE(DrawGraph(*v, allCurves()).isNull());
    v->GraphWidth = 120;
    v->GraphHeight = 30;
    const QImage img = DrawGraph(*v, allCurves());
    ASSERT_EQ(img.size(), QSize(120, 30));
    EXPECT_EQ(countInRect(img, img.rect(), rgbOf(ColorBottom)), 120 * 30);
    EXPECT_EQ(v->PointsPerPixel, 0.25);
}

namespace {

// Ink of `colour` among columns [left, right) of `img`, split into bands of consecutive
// rows (one band per scale label; the labels of a column lie far apart).
struct InkBand {
    int top, bottom;   // rows, inclusive
    int first, last;   // columns of the ink, inclusive
};

// Scans columns left to right - 1, row by row. A row with ink extends the last band only if that
// band ended on the row before, so a blank row closes a band. Gaps within a row are ignored, which
// keeps the separate digits of one label together.
std::vector<InkBand> inkBands(const QImage& img, int left, int right, QRgb colour) {
    std::vector<InkBand> bands;
    for (int y = 0; y < img.height(); ++y) {
        int first = -1, last = -1;
        for (int x = left; x < right; ++x)
            if (img.pixel(x, y) == colour) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            InkBand& b = bands.back();
            b.bottom = y;
            b.first = std::min(b.first, first);
            b.last = std::max(b.last, last);
        } else {
            bands.push_back({y, y, first, last});
        }
    }
    return bands;
}

// Blank columns between each label of the left column and the ink of the right column's
// labels in the rows beside it (one row of slack either way).
void expectGapsBetweenColumns(const QImage& img, int left, int right, QRgb leftColour,
                              std::initializer_list<QRgb> rightColours, int minLabels,
                              const std::string& what) {
    const std::vector<InkBand> labels = inkBands(img, left, right, leftColour);
    EXPECT_GE(int(labels.size()), minLabels) << what;
    int neighbours = 0;
    for (const InkBand& l : labels) {
        // The value right means that no neighbour was found, since the search covers only columns
        // below it. Labels without a neighbour are skipped, and the count of neighbours checked at
        // the end keeps the gap test from passing with nothing compared.
        int nearest = right;
        for (QRgb colour : rightColours)
            for (const InkBand& r : inkBands(img, l.last + 1, right, colour))
                if (r.top <= l.bottom + 1 && l.top <= r.bottom + 1) nearest = std::min(nearest, r.first);
        if (nearest == right) continue;
        ++neighbours;
        // A label ending at x 30 with the next starting at 34 has columns 31 to 33 blank, the
        // least allowed.
        EXPECT_GE(nearest - l.last - 1, 3) << what << ": label at rows " << l.top << ".." << l.bottom
                                           << " ends at x " << l.last << ", next starts at x " << nearest;
        // Condensed, not cut away.
        EXPECT_GE(l.last - l.first, 8) << what << ": rows " << l.top;
    }
    EXPECT_GE(neighbours, minLabels) << what;
}

}  // namespace

TEST_F(DrawGraphTest, NeighbouringScaleColumnsNeverTouchInAnyTarget) {
    struct Target { const char* name; bool save, print; };
    const Target targets[] = {{"screen", false, false}, {"image file", true, false}, {"printer", false, true}};
    for (const Target& t : targets) {
        for (bool halfRange : {true, false}) {
            auto v = knownData(halfRange);
            v->SaveImageFlag = t.save;
            v->PrintFlag = t.print;
            v->RLOffset = -59.5;  // "-60dB" beside the SWR "10"
            GraphControls c = allCurves();
            const QImage img = DrawGraph(*v, c);
            // The phase and ohm columns are located from AxisRight, which differs per target; the
            // R.L. and SWR columns stay within x 1 to 44.
            const int H = graphGeometryFor(*v).AxisRight;
            const std::string what = std::string(t.name) + (halfRange ? ", half range" : ", full range");
            // Phase values against the ohm column.
            expectGapsBetweenColumns(img, H + 1, img.width(), rgbOf(ColorPhase), {rgbOf(ColorOhms), rgbOf(ColorXs)},
                                     halfRange ? 5 : 3, what + ", phase");
            // R.L. values against the SWR column, left of the plot frame.
            expectGapsBetweenColumns(img, 1, 45, rgbOf(ColorRL), {rgbOf(ColorSwr)}, 2, what + ", R.L.");
            // Condensed labels still start at their own columns.
            EXPECT_GT(countInRect(img, QRect(4, 18, 8, 8), rgbOf(ColorRL)), 0) << what;
            EXPECT_GT(countInRect(img, QRect(H + 1, 18, 8, 8), rgbOf(ColorPhase)), 0) << what;
        }
    }
}
