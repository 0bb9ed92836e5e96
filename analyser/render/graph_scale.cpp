/*
 * Converts values to pixel rows and pixel columns to sample indexes; both ways end in roundToInt,
 * which rounds half to even and saturates at the int limits.
 */
#include "analyser/render/graph_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/text/rounding.h"

namespace analyser {
namespace {

int roundToInt(long double v) {
    const int64_t r = platform::roundHalfEven(v);
    return int(std::clamp<int64_t>(r, INT_MIN, INT_MAX));
}

}  // namespace

int ScaleY(int height, bool invert, double high, double low, double value) {
    const long double span = std::fabs((long double)low) + std::fabs((long double)high);
    long double d = (long double)height / span * (std::fabs((long double)low) + value);
    if (invert) d = height - d;
    return roundToInt(d);
}

int SampleAtX(int x, double pointsPerPixel) {
    return roundToInt(((long double)x - 46) * pointsPerPixel);
}

int sampleAtXClamped(int x, double pointsPerPixel, int samples) {
    // A negative sample count is raised to 0 first, because std::clamp is undefined when its upper
    // bound lies below its lower one.
    return std::clamp(SampleAtX(x, pointsPerPixel), 0, std::max(samples, 0));
}

}  // namespace analyser
