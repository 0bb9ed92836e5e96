// Where the main window opens for any stored position, window size and screens: without
// screens at the stored place (negative values as 0); otherwise at a place where its top
// strip, the title bar the user drags it by, shows on some screen, or centred on the
// primary screen; and a window stored (not negative) wholly on one screen opens where it
// was.
// Input: stored left and top (4 bytes each), width and height (2 bytes each), then up to
// four screens of left, top (2 bytes each, signed) and width, height (2 bytes each).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "analyser/core/settings_file.h"
#include "fuzz/analyser/analyser_file_fuzz.h"

using namespace analyser;
using namespace fuzzsupport;

namespace {

bool contains(const ScreenArea& a, long long x, long long y) {
    return x >= a.left && x < 0LL + a.left + a.width && y >= a.top && y < 0LL + a.top + a.height;
}

// Some screen shows a pixel of the top strip.
bool stripShows(const WindowPosition& p, int width, int height, const std::vector<ScreenArea>& screens) {
    const long long right = 0LL + p.left + width - 1, bottom = 0LL + p.top + std::min(height, 30) - 1;
    for (const ScreenArea& a : screens) {
        const long long l = std::max<long long>(p.left, a.left), t = std::max<long long>(p.top, a.top);
        if (contains(a, l, t) && l <= right && t <= bottom) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in{data, size};
    StartupSettings s;
    s.formLeft = static_cast<int32_t>(in.take(4));
    s.formTop = static_cast<int32_t>(in.take(4));
    const int width = 1 + static_cast<int>(in.take(2) % 8000), height = 1 + static_cast<int>(in.take(2) % 8000);
    std::vector<ScreenArea> screens;
    while (!in.atEnd() && screens.size() < 4) {
        ScreenArea a;
        a.left = static_cast<int16_t>(in.take(2));
        a.top = static_cast<int16_t>(in.take(2));
        a.width = 1 + static_cast<int>(in.take(2) % 8000);
        a.height = 1 + static_cast<int>(in.take(2) % 8000);
        screens.push_back(a);
    }

    const WindowPosition p = mainWindowPosition(s, width, height, screens);
    if (screens.empty()) {
        require(p.left == std::max(s.formLeft, 0) && p.top == std::max(s.formTop, 0));
        return 0;
    }
    const ScreenArea& primary = screens.front();
    const auto centred = [](long long start, long long screen, long long window) {
        const long long twice = 2 * start + screen - window;   // 2 x the centred place
        return std::vector<long long>{twice / 2 - 1, twice / 2, twice / 2 + 1};
    };
    const auto near = [](long long value, const std::vector<long long>& choices) {
        return std::find(choices.begin(), choices.end(), value) != choices.end();
    };
    const bool isCentred = near(p.left, centred(primary.left, primary.width, width)) &&
                           near(p.top, centred(primary.top, primary.height, height));
    require(isCentred || stripShows(p, width, height, screens));
    bool inside = false;   // wholly on one screen where it was stored
    for (const ScreenArea& a : screens)
        inside = inside || (s.formLeft >= 0 && s.formTop >= 0 && s.formLeft >= a.left && s.formTop >= a.top &&
                            0LL + s.formLeft + width <= 0LL + a.left + a.width &&
                            0LL + s.formTop + height <= 0LL + a.top + a.height);
    if (inside) require(p.left == s.formLeft && p.top == s.formTop);
    return 0;
}
