/*
 * Checks the two directions of the graph's coordinate arithmetic, from a value to a row and from a
 * column back to a sample index. Both round halves to the even neighbour. Results outside the plot
 * are passed on as they are, and only the clamped variant limits them to the sweep.
 */
#include "analyser/render/graph_scale.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

using analyser::SampleAtX;
using analyser::sampleAtXClamped;
using analyser::ScaleY;

// The row is height x (value - low) / (high - low), taken from the height when inverted. Inversion
// comes before rounding: 5 - 2.5 = 2.5 gives 2, while rounding first would give 5 - 2 = 3.
TEST(ScaleY, MapsValuesToRowsWithHalvesToEven) {
    struct Case { int height; bool invert; double high, low, value; int expected; };
    const Case cases[] = {
        {350, false, 30, 0, 3, 35},                     // R.L. grid p = 3
        {350, false, 30, 0, 10, 117},                   // 116.67
        {350, true, 10, 0, 10 * std::log10(5.0), 105},  // SWR 5
        {350, true, 10, 0, 10 * std::log10(2.0), 245},  // SWR 2: 244.64
        {350, true, 180, 0, 135, 88},                   // 87.5 -> 88
        {350, true, 180, 0, 45, 262},                   // 262.5 -> 262
        {350, true, 180, -180, 0, 175},                 // zero in the middle
        {350, true, 500, -500, -500, 350},
        {350, true, 500, 0, 600, -70},                  // above the scale: negative row
        {5, false, 10, 0, 5, 2},                        // 2.5 -> 2
        {7, false, 10, 0, 5, 4},                        // 3.5 -> 4
        {5, true, 10, 0, 5, 2},                         // 5 - 2.5
        {350, true, 500, 0, 1e300, INT_MIN},            // saturates instead of wrapping
        {350, false, 500, 0, 1e300, INT_MAX},
        {350, false, 0, 0, 0, 0},                       // 0/0: NaN gives 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleY(c.height, c.invert, c.high, c.low, c.value), c.expected)
            << c.height << " " << c.invert << " " << c.high << " " << c.low << " " << c.value;
}

// The index is (x - 46) x points per pixel. Column 40 gives -6 x 0.874 = -5.25, so -5, which the
// clamped form raises to 0. Column 619 gives 501, which it lowers to 500.
TEST(SampleAtX, MapsColumnsBackUnclampedAndClamped) {
    const double ppp = 501.0 / 573.0;  // 500 samples on an 800-pixel window
    struct Case { int x; double ppp; int expected; int clamped; };
    const Case cases[] = {
        {46, ppp, 0, 0},
        {46 + 573, ppp, 501, 500},  // one past the last point
        {46 + 572, ppp, 500, 500},
        {40, ppp, -5, 0},           // left of the plot
        {47, 0.5, 0, 0},            // 0.5 -> 0
        {49, 0.5, 2, 2},            // 1.5 -> 2
        {51, 0.5, 2, 2},            // 2.5 -> 2
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SampleAtX(c.x, c.ppp), c.expected) << c.x;
        EXPECT_EQ(sampleAtXClamped(c.x, c.ppp, 500), c.clamped) << c.x;
    }
}
