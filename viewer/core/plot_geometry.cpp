/*
 * Maps values and point indexes to panel pixels and back. Each quantity is scaled to an offset,
 * capped to the plot, and then placed from the bottom line for SWR or from the top margin for the
 * rest. The x functions share one spacing, plotWidth / n.
 */
#include "viewer/core/plot_geometry.h"

#include <cmath>

#include "platform/text/rounding.h"

namespace viewer {
namespace {

constexpr long double kFarAbove = -(1 << 20);   // keeps absurd values off-panel, within int

int capped(long double offset, int plotHeight) {
    // The negated comparison also catches infinity. Oversized values are dealt with before
    // rounding, since converting them to an integer would be undefined.
    if (std::isnan(offset) || !(offset < plotHeight)) return plotHeight;
    if (offset < kFarAbove) return int(kFarAbove);
    const int64_t a = platform::roundHalfEven(offset);
    return a > plotHeight ? plotHeight : int(a);
}

}  // namespace

int CurveOffset(Quantity q, long double value, int plotHeight) {
    const long double h = plotHeight;
    switch (q) {
    // Logarithmic: SWR 1 gives 0 and SWR 10 the full height. The other scales are linear.
    case Quantity::Swr: return capped(std::log10(value) * h, plotHeight);
    case Quantity::ReturnLoss: return capped(h / 30.0L * value, plotHeight);
    case Quantity::Phase: return capped(h / 180.0L * value, plotHeight);
    case Quantity::Z:
    case Quantity::Xs:
    case Quantity::Rs: return capped(h / 400.0L * value, plotHeight);
    }
    return 0;
}

int CurveY(Quantity q, long double value, int panelHeight, int plotHeight) {
    const int a = CurveOffset(q, value, plotHeight);
    if (q == Quantity::Swr) return panelHeight - a - kBottomMargin;
    return kTopMargin + a;
}

int CurveX(int32_t i, int plotWidth, int32_t n) {
    return int(platform::roundHalfEven((long double)plotWidth / n * i)) + kLeftMargin + 1;
}

int MarkerX(int32_t index, int plotWidth, int32_t n) {
    return int(platform::roundHalfEven((long double)plotWidth / n * index)) + kLeftMargin;
}

std::optional<int32_t> PointIndexAtX(int x, int plotWidth, int32_t n) {
    if (plotWidth <= 0 || n <= 0) return std::nullopt;
    if (x < kLeftMargin || x > kLeftMargin + plotWidth) return std::nullopt;
    // With 500 pixels and 100 points the spacing is 5, so 13 pixels into the plot gives 2.6 and
    // point 3. The right edge gives 100, capped to 99.
    const int64_t index =
        platform::roundHalfEven((long double)(x - kLeftMargin) / ((long double)plotWidth / n));
    return int32_t(index > n - 1 ? n - 1 : index);
}

std::optional<ZoomRange> ZoomToMarkers(const MarkerState& m) {
    if (m.Marker1Index == -1 || m.Marker2Index == -1) return std::nullopt;
    // Both ends follow the index order, so swapped markers still give a rising range; 7.05 MHz
    // becomes 7050 kHz.
    const bool firstIsLow = m.Marker1Index <= m.Marker2Index;
    const long double lo = firstIsLow ? m.Marker1FreqMhz : m.Marker2FreqMhz;
    const long double hi = firstIsLow ? m.Marker2FreqMhz : m.Marker1FreqMhz;
    return ZoomRange{int32_t(platform::roundHalfEven(lo * 1000.0L)),
                     int32_t(platform::roundHalfEven(hi * 1000.0L))};
}

}  // namespace viewer
