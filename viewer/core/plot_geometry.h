#pragma once
// Pixel arithmetic of the viewer's plot: margins, curve offsets, marker positions, the
// mouse's point and the zoom range. Round is to the nearest integer, halves to even.
#include <cstdint>
#include <optional>

#include "viewer/core/point_pass.h"

namespace viewer {

inline constexpr int kTopMargin = 40;
inline constexpr int kBottomMargin = 40;
inline constexpr int kLeftMargin = 90;
inline constexpr int kRightMargin = 90;

enum class Quantity { Swr, ReturnLoss, Phase, Z, Xs, Rs };

// Offset A of a value from its scale's origin, in pixels, capped at plotHeight (the far
// end of the scale; also for an infinite value). Only return loss can go below 0.
int CurveOffset(Quantity q, long double value, int plotHeight);
// y of a value on the panel (SWR from the bottom line up, the others from the top down).
int CurveY(Quantity q, long double value, int panelHeight, int plotHeight);
// x of point i: Round(plotWidth / n x i) + left + 1; a marker line lies one pixel left.
int CurveX(int32_t i, int plotWidth, int32_t n);
int MarkerX(int32_t index, int plotWidth, int32_t n);

// Point under the mouse at x, or nullopt when x lies outside the plot area (or the plot
// has no width): Round((x - left) / (plotWidth / n)), at most n - 1.
std::optional<int32_t> PointIndexAtX(int x, int plotWidth, int32_t n);

struct ZoomRange {
    int32_t StartKhz;
    int32_t EndKhz;
};
// The marker with the lower index gives the start (marker 1 on equal indexes); nullopt
// while either marker is cleared.
std::optional<ZoomRange> ZoomToMarkers(const MarkerState& m);

}  // namespace viewer
