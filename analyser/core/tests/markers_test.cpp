/*
 * Checks the marker arithmetic on one small hand-made sweep: the point nearest a frequency, typed
 * megahertz read as hertz, the read-outs under the mouse and the zoom range between two markers.
 * Each test builds its own sweep with tenPoints() and overwrites just the values it needs, so no
 * test depends on what another left behind.
 */
#include "analyser/core/markers.h"

#include <gtest/gtest.h>

#include <memory>

#include "testing/scoped_locale.h"

namespace analyser {
namespace {

// Ten intervals from 1 to 2 MHz, 100 kHz apart, with "." as the decimal point.
std::unique_ptr<Variables> tenPoints() {
    auto v = std::make_unique<Variables>();
    v->DecimalChar = ".";
    // Counts intervals, not points: the indices run from 0 to 10 inclusive, eleven points in all.
    v->Samples = 10;
    v->FStartHz = 1000000;
    v->FEndHz = 2000000;
    for (int i = 0; i <= 10; ++i) v->FreqHz[i] = 1000000 + 100000.0 * i;
    return v;
}

TEST(Markers, NearestPointTakesTheLowerOnATieAndStaysInsideTheSweep) {
    const auto v = tenPoints();
    struct Case {
        int64_t hz;
        int index;
    };
    // 1050000 lies 50 kHz from both point 0 and point 1 and goes to 0; one hertz more goes to 1.
    // Frequencies below the start or above the end give the first or last index.
    for (const Case& c : {Case{0, 0}, Case{1000000, 0}, Case{1050000, 0}, Case{1050001, 1}, Case{1149999, 1},
                          Case{1150000, 1}, Case{1950000, 9}, Case{2000000, 10}, Case{9000000, 10}}) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(nearestPoint(*v, c.hz), c.index);
    }
}

// The texts are written as on an English desktop, where "," separates thousands.
TEST(Markers, MegahertzTextsBecomeWholeHertz) {
    const testsupport::ScopedLocale english(testsupport::kEnglishDesktop);
    auto v = tenPoints();
    struct Case {
        const char* text;
        const char* decimal;
        bool ignoreThousands;
        bool ok;
        int64_t hz;
    };
    // With ignoreThousands, "1,234.5678" is 1234.5678 MHz, or 1234567800 Hz; without it the comma
    // makes the whole text invalid.
    const Case cases[] = {
        {"14.2", ".", false, true, 14200000},
        {"14,2", ",", false, true, 14200000},
        {"14.2", ",", false, true, 14200000},   // the point is always taken
        {"0.0000004", ".", false, true, 0},     // under half a hertz
        {"0.0000006", ".", false, true, 1},
        {"1,234.5678", ".", true, true, 1234567800},
        {"1,234.5678", ".", false, false, 0},
        {".", ".", false, false, 0},
        {"", ".", false, false, 0},
        {"1e30", ".", false, true, INT64_MAX},   // saturates: no range accepts it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        v->DecimalChar = c.decimal;
        // No case expects -1, so it shows that a refused text leaves the output as it was.
        int64_t hz = -1;
        EXPECT_EQ(parseMegahertzText(c.text, *v, c.ignoreThousands, hz), c.ok);
        EXPECT_EQ(hz, c.ok ? c.hz : -1);
    }
}

TEST(Markers, HoverReadsThePanelsOfTheModeInsideThePlotOnly) {
    auto v = tenPoints();
    v->GraphWidth = 670;
    v->GraphHeight = 390;
    // The edges belong to the plot: x from 46 to 619 and y from 20 to 370 for this size. Each
    // false case is one pixel outside one edge.
    for (auto [x, y, inside] : {std::tuple{46, 20, true}, std::tuple{619, 370, true}, std::tuple{45, 100, false},
                                std::tuple{620, 100, false}, std::tuple{100, 19, false},
                                std::tuple{100, 371, false}})
        EXPECT_EQ(hoverInsidePlot(*v, x, y), inside) << x << "," << y;

    v->FreqHz[3] = 1234567.4;
    v->ZAbsOhm[3] = 52.346;
    v->LossDb[3] = 12.5;
    v->PhaseDeg[3] = -45.678;
    v->RsOhm[3] = 48;
    v->XsOhm[3] = 7.125;
    struct Case {
        int mode;
        double swr;
        std::array<std::string, 7> panels;
    };
    // The SWR keeps three significant digits, so 1.234, 12.34 and 123.5 become 1.23, 12.3 and 124,
    // while the other values have two decimals. A panel the mode does not use is an empty text,
    // and mode 3 shows the same LossDb under T.L. instead of R.L.
    const Case cases[] = {
        {0, 1.234, {"  1.234567 Mhz", " Swr : 1.23", " | Z | : 52.35", " R.L. : 12.50", " Phase : -45.68",
                    " Rs : 48.00", " | XS | : 7.13"}},
        {0, 12.34, {"  1.234567 Mhz", " Swr : 12.3", " | Z | : 52.35", " R.L. : 12.50", " Phase : -45.68",
                    " Rs : 48.00", " | XS | : 7.13"}},
        {0, 123.5, {"  1.234567 Mhz", " Swr : 124", " | Z | : 52.35", " R.L. : 12.50", " Phase : -45.68",
                    " Rs : 48.00", " | XS | : 7.13"}},
        {1, 1.5, {"  1.234567 Mhz", "", "", " R.L. : 12.50", "", "", ""}},
        {2, 1.5, {"  1.234567 Mhz", "", " | Z | : 52.35", "", " Phase : -45.68", "", ""}},
        {3, 1.5, {"  1.234567 Mhz", "", "", " T.L. : 12.50", " Phase : -45.68", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        v->ModeIndex = static_cast<uint8_t>(c.mode);
        v->SwrRatio[3] = c.swr;
        EXPECT_EQ(hoverPanelTexts(*v, 3), c.panels);
    }
    // Indices outside the sweep read its first or last point.
    v->ModeIndex = 1;
    EXPECT_EQ(hoverPanelTexts(*v, -1)[0], "  1.000000 Mhz");
    EXPECT_EQ(hoverPanelTexts(*v, 11)[0], "  2.000000 Mhz");
}

TEST(Markers, ZoomRunsFromTheLowerToTheHigherMarker) {
    auto v = tenPoints();
    v->FreqHz[7] = 1712345.5;
    // Marker 1 stands above marker 2, so the range has to be put in order: point 2 gives "1.2",
    // and point 7 keeps its half hertz.
    v->M1Index = 7;
    v->M2Index = 2;
    const ZoomRange r = zoomRangeOfMarkers(*v);
    EXPECT_EQ(r.start, "1.2");
    EXPECT_EQ(r.end, "1.7123455");
    // Two markers on one point span no range, which an empty start text reports.
    v->M2Index = 7;
    EXPECT_TRUE(zoomRangeOfMarkers(*v).start.empty());
}

}  // namespace
}  // namespace analyser
