/*
 * Checks the painting functions without a window: an image is made at a given size, drawn on, and
 * read back at positions worked out from the margins, 90 at the sides and 40 above and below. One
 * test covers ticks, labels and grid at the design size, the other panels too small to hold a
 * plot.
 */
#include "viewer/ui/plot_painter.h"

#include <gtest/gtest.h>

#include "testing/qt_application.h"

using namespace viewer;

namespace {
bool hasColourNear(const QImage& img, int x, int y, QColor c) {
    for (int dx = -1; dx <= 1; ++dx)
        if (QColor(img.pixel(x + dx, y)) == c) return true;
    return false;
}
}  // namespace

TEST(PlotPainter, ScaleTicksOnTheDesignSizePanel) {
    testsupport::testApplication();
    QImage img = NewPlotImage(776, 410);
    EXPECT_FALSE(img.hasAlphaChannel());
    DrawAxes(img);
    const int w = 776, h = 410;
    // The plot is 410 - 2 x 40 = 330 high. SWR 2 lies 330 x log10(2) = 99 above the bottom; 110,
    // 82 and 41 are a third, a quarter and an eighth of the height, measured from the top.
    EXPECT_TRUE(hasColourNear(img, 90 - 5, h - 40 - 99, PlotColours::Swr()));    // SWR 2
    EXPECT_TRUE(hasColourNear(img, 90 - 40, 40 + 110, PlotColours::ReturnLoss()));   // "10 db"
    EXPECT_TRUE(hasColourNear(img, w - 90 + 5, 40 + 82, PlotColours::Phase()));       // 45 degrees
    EXPECT_TRUE(hasColourNear(img, w - 90 + 55, 40 + 41, PlotColours::Z()));          // "50"
    // Dotted grid lines: SWR 2, phase 45 degrees, Z 50, somewhere along the plot.
    auto gridAt = [&](int y, QColor c) {
        // Starts and ends 5 pixels inside the plot, so ticks and frame cannot pass for a grid
        // line.
        for (int x = 95; x < w - 95; ++x)
            if (QColor(img.pixel(x, y)) == c) return true;
        return false;
    };
    EXPECT_TRUE(gridAt(h - 40 - 99, PlotColours::SwrGrid()));
    EXPECT_TRUE(gridAt(40 + 82, PlotColours::PhaseGrid()));
    EXPECT_TRUE(gridAt(40 + 41, PlotColours::ZGrid()));
    EXPECT_FALSE(gridAt(40 + 110, PlotColours::ReturnLoss()));   // no return-loss grid
}

TEST(PlotPainter, TinyPanelsDrawNothingAndDoNotCrash) {
    testsupport::testApplication();
    QImage empty = NewPlotImage(0, 0);
    DrawAxes(empty);
    QImage small = NewPlotImage(50, 30);   // narrower than the margins
    DrawAxes(small);
    TVNAList list;
    for (int i = 0; i < 10; ++i) list.NewEntry()->Swr = 2;
    DrawCurves(small, list, CurveChoice{});
    MarkerState m;
    m.Marker1Index = 3;
    DrawMarkerLines(small, m, 10);
    SUCCEED();
}
