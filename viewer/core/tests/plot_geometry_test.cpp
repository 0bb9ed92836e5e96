/*
 * Checks the mapping from quantities and point indexes to pixels, the way back from a mouse
 * position to a point, and the zoom range taken from two markers. The expected pixels are worked
 * out for one fixed panel size.
 */
#include "viewer/core/plot_geometry.h"

#include <limits>

#include <gtest/gtest.h>

using namespace viewer;

namespace {
constexpr int kPlotWidth = 596;    // panel 776 x 410
constexpr int kPlotHeight = 330;
constexpr int kPanelHeight = 410;
const long double kInf = std::numeric_limits<long double>::infinity();
}  // namespace

TEST(PlotGeometry, CurveOffsetsOnTheDesignSizePanel) {
    EXPECT_EQ(CurveOffset(Quantity::Swr, 2, kPlotHeight), 99);
    EXPECT_EQ(CurveY(Quantity::Swr, 2, kPanelHeight, kPlotHeight), 410 - 99 - 40);
    EXPECT_EQ(CurveY(Quantity::Swr, 1, kPanelHeight, kPlotHeight), 410 - 40);
    EXPECT_EQ(CurveOffset(Quantity::Swr, 25, kPlotHeight), kPlotHeight);     // capped at the top
    EXPECT_EQ(CurveOffset(Quantity::Swr, kInf, kPlotHeight), kPlotHeight);
    // Return loss is measured downwards at 330 / 30 = 11 pixels per dB. Large values stop at the
    // plot height (45 dB would be 495), but negative ones are not held at 0.
    EXPECT_EQ(CurveOffset(Quantity::ReturnLoss, 10, kPlotHeight), 110);
    EXPECT_EQ(CurveOffset(Quantity::ReturnLoss, -3, kPlotHeight), -33);      // above the top margin
    EXPECT_EQ(CurveOffset(Quantity::ReturnLoss, 45, kPlotHeight), kPlotHeight);
    EXPECT_EQ(CurveOffset(Quantity::Phase, 45, kPlotHeight), 82);            // 82.5 -> 82
    EXPECT_EQ(CurveOffset(Quantity::Z, 50, kPlotHeight), 41);                // 41.25
    EXPECT_EQ(CurveOffset(Quantity::Rs, kInf, kPlotHeight), kPlotHeight);
    // Zero reactance lies on the top margin, while SWR 1 above lies on the bottom one, at 370.
    EXPECT_EQ(CurveY(Quantity::Xs, 0, kPanelHeight, kPlotHeight), 40);
}

TEST(PlotGeometry, PointsMarkersAndTheMouse) {
    // Point 250 is 250 x 596 / 500 = 298 pixels into the plot. The marker line adds the margin of
    // 90, the curve one pixel more.
    EXPECT_EQ(CurveX(250, kPlotWidth, 500), 389);
    EXPECT_EQ(MarkerX(250, kPlotWidth, 500), 388);
    EXPECT_EQ(CurveX(0, kPlotWidth, 500), 91);
    EXPECT_EQ(PointIndexAtX(90, kPlotWidth, 500), 0);            // at the left margin: point 0
    EXPECT_EQ(PointIndexAtX(388, kPlotWidth, 500), 250);   // on the marker line of point 250
    EXPECT_EQ(PointIndexAtX(90 + 596, kPlotWidth, 500), 499);     // capped at the last point
    EXPECT_EQ(PointIndexAtX(89, kPlotWidth, 500), std::nullopt);
    EXPECT_EQ(PointIndexAtX(90 + 597, kPlotWidth, 500), std::nullopt);
    EXPECT_EQ(PointIndexAtX(95, 0, 500), std::nullopt);           // a panel without plot width
    EXPECT_EQ(PointIndexAtX(95, -20, 500), std::nullopt);
}

TEST(PlotGeometry, ZoomTakesTheLowerMarkerAsStart) {
    MarkerState m;
    EXPECT_EQ(ZoomToMarkers(m), std::nullopt);
    m.Marker1Index = 300;
    m.Marker1FreqMhz = 18.04L;
    EXPECT_EQ(ZoomToMarkers(m), std::nullopt);   // marker 2 missing
    m.Marker2Index = 100;
    m.Marker2FreqMhz = 6.08L;
    // The lower index decides, so marker 2 gives the start: 6.08 MHz becomes 6080 kHz.
    auto z = ZoomToMarkers(m);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->StartKhz, 6080);
    EXPECT_EQ(z->EndKhz, 18040);
    m.Marker2Index = 300;
    m.Marker2FreqMhz = 1.0L;   // equal indexes: marker 1 gives the start
    z = ZoomToMarkers(m);
    // The frequencies are not compared on a tie, so the range may run downwards.
    EXPECT_EQ(z->StartKhz, 18040);
    EXPECT_EQ(z->EndKhz, 1000);
}
