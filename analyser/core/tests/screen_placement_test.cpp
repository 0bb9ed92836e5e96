/*
 * Runs keepWholeOnScreen over a table of windows and areas and compares the corner that comes
 * back. A window that fits is shifted just far enough to lie inside: at left 1700 with width 800
 * on a 1920 wide area it moves to 1920 - 800 = 1120.
 */
#include "analyser/core/screen_placement.h"

#include <climits>
#include <gtest/gtest.h>

namespace analyser {
namespace {

TEST(ScreenPlacement, AWindowIsMovedWhollyIntoTheArea) {
    const ScreenArea hd{0, 0, 1920, 1080};
    const ScreenArea second{1920, 0, 1280, 1024};
    const ScreenArea belowPanel{0, 30, 1920, 1050};
    struct Case {
        const char* name;
        WindowPosition wanted;
        int width, height;
        ScreenArea area;
        WindowPosition expected;
    } cases[] = {
        {"inside: unchanged", {100, 200}, 800, 570, hd, {100, 200}},
        {"touching every edge: unchanged", {0, 0}, 1920, 1080, hd, {0, 0}},
        {"past the right and bottom edges", {1700, 900}, 800, 570, hd, {1120, 510}},
        {"a dialog past the corner", {1800, 1000}, 300, 200, hd, {1620, 880}},
        {"left of and above the area", {-50, -20}, 300, 200, hd, {0, 0}},
        {"under a top panel", {100, 10}, 300, 200, belowPanel, {100, 30}},
        {"on a screen right of another", {1900, 900}, 300, 200, second, {1920, 824}},
        {"wider and higher than the area: its top left corner on the area's", {-500, 300}, 2000, 1200, hd, {0, 0}},
        {"far away", {INT_MAX, INT_MIN}, 300, 200, hd, {1620, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The far away case passes INT_MAX and INT_MIN, so a plain left + width would overflow an
        // int. The answer must still be 1920 - 300 = 1620 and 0.
        const WindowPosition p = keepWholeOnScreen(c.wanted, c.width, c.height, c.area);
        EXPECT_EQ(p.left, c.expected.left);
        EXPECT_EQ(p.top, c.expected.top);
    }
}

}  // namespace
}  // namespace analyser
