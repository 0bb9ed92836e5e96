#include "viewer/serial/main_thread_handover.h"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "testing/wait_until.h"

using namespace std::chrono_literals;
using testsupport::deadlineIn;
using viewer::MainThreadHandOver;

TEST(MainThreadHandOver, CallsRunOnTheMainThreadAndTheCallerWaitsForThem) {
    MainThreadHandOver handOver;
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> ranOnMain{0};
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            const int before = ranOnMain.load();
            EXPECT_TRUE(handOver.runSynchronously(
                [&] { ranOnMain += std::this_thread::get_id() == mainId; }, nullptr));
            EXPECT_EQ(ranOnMain.load(), before + 1);   // finished before the call returned
        }
        workerDone = true;
        handOver.wake();
    });
    EXPECT_TRUE(handOver.serveUntil([&] { return workerDone.load(); }, deadlineIn()));
    worker.join();
    EXPECT_EQ(ranOnMain.load(), 20);
}

TEST(MainThreadHandOver, AWaitingCallerGivesUpWhenCancelledBeforeTheCallStarted) {
    MainThreadHandOver handOver;
    std::atomic<bool> stop{false};
    std::atomic<bool> ran{false};
    std::atomic<int> result{-1};
    std::thread worker([&] {
        result = handOver.runSynchronously([&] { ran = true; }, [&] { return stop.load(); });
    });
    // The main thread never serves; the cancel must free the worker.
    stop = true;
    handOver.wake();
    worker.join();
    EXPECT_EQ(result.load(), 0);
    handOver.serve();
    EXPECT_FALSE(ran.load());   // the withdrawn call is not run later
}

// The cancel test reads "not yet", and the change it missed is announced by wake()
// before the caller starts waiting: the caller must still give up.
TEST(MainThreadHandOver, ACancelMissedByTheTestIsNotLostWhenItsWakeComesFirst) {
    MainThreadHandOver handOver;
    std::atomic<bool> stop{false};
    std::atomic<int> checks{0};
    std::promise<bool> result;
    std::future<bool> returned = result.get_future();
    std::thread worker([&] {
        result.set_value(handOver.runSynchronously([] {}, [&] {
            if (checks++ == 0) {
                stop = true;   // changed, and woken, just after this test read it
                handOver.wake();
                return false;
            }
            return stop.load();
        }));
    });
    const bool gaveUp = returned.wait_for(10s) == std::future_status::ready;
    if (!gaveUp) handOver.serve();   // frees the stuck caller so that the test can end
    worker.join();
    ASSERT_TRUE(gaveUp) << "the caller missed the wake-up and waited on";
    EXPECT_FALSE(returned.get());
}

TEST(MainThreadHandOver, OnTheMainThreadACallRunsAtOnce) {
    MainThreadHandOver handOver;
    bool ran = false;
    EXPECT_TRUE(handOver.runSynchronously([&] { ran = true; }, nullptr));
    EXPECT_TRUE(ran);
}

TEST(MainThreadHandOver, ServeUntilReturnsFalseAtItsDeadline) {
    MainThreadHandOver handOver;
    EXPECT_FALSE(handOver.serveUntil([] { return false; }, deadlineIn(20ms)));
}
