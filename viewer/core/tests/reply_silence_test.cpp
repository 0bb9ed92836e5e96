// How long the worker waits for a reply before asking again.
#include "viewer/core/com_thread.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace viewer;

namespace {

TEST(ReplyTimeout, FiveSecondsOrFiftyTwoMillisecondsPerPoint) {
    const struct {
        int32_t points;
        std::chrono::milliseconds timeout;
    } cases[] = {{10, 5000ms}, {96, 5000ms}, {97, 5044ms}, {500, 26000ms}, {1002, 52104ms}, {4000, 208000ms}};
    for (const auto& c : cases)
        EXPECT_EQ(TComThreadTiming::DefaultReplyTimeout(c.points), c.timeout) << c.points;
}

// The time-out counts silence: a reply that keeps coming is never dropped, however long
// it takes in all; a reply that stops is dropped a time-out after its last byte.
TEST(ReplySilence, CountsFromTheLastByteHeard) {
    const auto t0 = ReplySilence::Clock::time_point{} + 1h;
    ReplySilence silence;
    silence.Start(t0);
    const struct {
        std::chrono::milliseconds at;
        uint32_t waiting;
        bool expired;
    } steps[] = {
        {999ms, 0, false},     {1000ms, 400, false},  {1900ms, 400, false}, {1950ms, 800, false},
        {2900ms, 1200, false}, {3899ms, 1200, false}, {3900ms, 1200, true},
    };
    for (const auto& s : steps)
        EXPECT_EQ(silence.Expired(s.waiting, t0 + s.at, 1000ms), s.expired) << s.at.count() << " ms";

    silence.Start(t0 + 5s);   // a new request starts the count afresh
    EXPECT_FALSE(silence.Expired(0, t0 + 5999ms, 1000ms));
    EXPECT_TRUE(silence.Expired(0, t0 + 6s, 1000ms));
}

}  // namespace
