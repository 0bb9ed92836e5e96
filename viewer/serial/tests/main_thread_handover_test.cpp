#include "viewer/serial/main_thread_handover.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using viewer::MainThreadHandOver;

namespace {
auto deadline() { return std::chrono::steady_clock::now() + 10s; }
}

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
    EXPECT_TRUE(handOver.serveUntil([&] { return workerDone.load(); }, deadline()));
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

TEST(MainThreadHandOver, OnTheMainThreadACallRunsAtOnce) {
    MainThreadHandOver handOver;
    bool ran = false;
    EXPECT_TRUE(handOver.runSynchronously([&] { ran = true; }, nullptr));
    EXPECT_TRUE(ran);
}

TEST(MainThreadHandOver, ServeUntilReturnsFalseAtItsDeadline) {
    MainThreadHandOver handOver;
    EXPECT_FALSE(handOver.serveUntil([] { return false; }, std::chrono::steady_clock::now() + 20ms));
}
