/*
 * Checks the text of the sweep command, and the factor that turns kilohertz into tuning words,
 * against worked values.
 */
#include "viewer/core/sweep_command.h"

#include <gtest/gtest.h>

using namespace viewer;

TEST(SweepCommand, LinesForTheViewersSettings) {
    struct Case {
        int32_t start, end, count, clock;
        // The fields are 0, start word, point count and step word, each ended by a carriage
        // return. With the defaults, 100 x 10737.41824 rounds to 1073742 and 29900 x 10737.41824 /
        // 500 to 642098.
        const char* text;
    } cases[] = {
        {100, 30000, 500, 400000000, "0\r1073742\r500\r642098\r"},   // defaults
        {30000, 100, 500, 400000000, "0\r322122547\r500\r-642098\r"}, // start above end
        {100, 101, 2048, 167772160, "0\r2560000\r2048\r12\r"},        // step 12.5 -> 12
        {100, 103, 2048, 167772160, "0\r2560000\r2048\r38\r"},        // step 37.5 -> 38
        {5000, 5000, 10, 400000000, "0\r53687091\r10\r0\r"},          // start equal to end
        {0, 180000, 4000, 1, "0\r0\r4000\r193273528320000\r"},        // the smallest clock
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SweepCommandText(c.start, c.end, c.count, DdsKhzFactorFor(c.clock)), c.text)
            << c.start << ".." << c.end << " x" << c.count << " @" << c.clock;
    }
    EXPECT_NEAR(double(DdsKhzFactorFor(400000000)), 10737.41824, 1e-9);
}
