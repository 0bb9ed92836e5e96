#include "analyser/core/screen_placement.h"

#include <algorithm>

namespace analyser {

WindowPosition keepWholeOnScreen(WindowPosition wanted, int width, int height, const ScreenArea& area) {
    // 64-bit: a stored position may be anything an int holds.
    const auto inside = [](long long wantedStart, long long size, long long areaStart, long long areaSize) {
        const long long start = std::min(wantedStart, areaStart + areaSize - size);
        return static_cast<int>(std::max(start, areaStart));
    };
    return {inside(wanted.left, width, area.left, area.width), inside(wanted.top, height, area.top, area.height)};
}

}  // namespace analyser
