// The reply hand-over between the sweep worker and the window, with the window on a
// thread of its own, as in the program.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emulators/dizuvoz/emulator.h"
#include "testing/wait_until.h"
#include "viewer/core/com_thread.h"
#include "viewer/core/sweep_exchange.h"

using namespace std::chrono_literals;
using namespace viewer;
using testsupport::deadlineIn;

namespace {

// The k-th sweep the window asks for: every one on another range, the point count
// alternating, so that a reply never equals an earlier one and bytes left over from the
// sweep before show.
void askForSweep(SweepExchange& exchange, int k) {
    exchange.SetRange(100 + 1000 * k, 30000 - 1000 * k);
    exchange.SetStepCount(k % 2 == 0 ? 50 : 40);
}

bool sameSnapshot(const SweepSnapshot& a, const SweepSnapshot& b) {
    return a.StartKhz == b.StartKhz && a.EndKhz == b.EndKhz && a.StepCount == b.StepCount &&
           a.KhzFactor == b.KhzFactor && a.Reply == b.Reply;
}

// The window reads snapshots in a loop while the worker hands replies over, and only
// SweepLock orders the two: nothing takes a snapshot on the worker's thread, and the reader
// learns of a reply from the snapshots alone, not from a callback or the worker's
// counters. A hand-over written outside the lock is then a race the thread sanitizer
// reports, and a snapshot that mixes two sweeps differs from the instrument's answer to
// the settings it carries.
TEST(SweepHandOver, SnapshotsTakenWhileTheWorkerHandsRepliesOverAreWhole) {
    const std::size_t repliesWanted = 6;

    MainThreadHandOver handOver;
    dizuvoz::Emulator emulator(dizuvoz::EmulatorOptions{});
    SweepExchange exchange;
    int asked = 0;
    askForSweep(exchange, asked);
    const SweepSnapshot beforeAnyReply = exchange.TakeSnapshot();
    TComThreadTiming quick;
    quick.Settle = 10ms;
    quick.Pause = 10ms;
    TComThread worker(exchange, exchange.StartKhz, exchange.EndKhz, exchange.StepCount, 7,
                      {{7, emulator.slavePath()}}, handOver, quick);

    std::vector<SweepSnapshot> replies;   // each snapshot that differs from the one before
    std::atomic<bool> windowDone{false};
    std::thread window([&] {
        const auto deadline = deadlineIn();
        SweepSnapshot last = beforeAnyReply;
        while (replies.size() < repliesWanted && std::chrono::steady_clock::now() < deadline) {
            SweepSnapshot s = exchange.TakeSnapshot();
            if (!sameSnapshot(s, last)) {
                replies.push_back(s);
                last = std::move(s);
                // A worker that copied the settings before this repeats the sweep; the
                // repeat is no new reply, and the sweep after it is the one asked for.
                askForSweep(exchange, ++asked);
            }
            std::this_thread::yield();
        }
        windowDone = true;
        handOver.wake();
    });
    worker.Resume();
    handOver.serveUntil([&] { return windowDone.load(); });   // the window's loop has the deadline
    window.join();
    worker.StopAndWait();

    ASSERT_EQ(replies.size(), repliesWanted);
    for (std::size_t k = 0; k < replies.size(); ++k) {
        const SweepSnapshot& s = replies[k];
        EXPECT_EQ(s.KhzFactor, exchange.DdsKhzFactor) << k;
        ASSERT_EQ(s.Reply.size(), 4 * std::size_t(s.StepCount)) << k;
        const SweepWords words = ComputeSweepWords(s.StartKhz, s.EndKhz, s.StepCount, s.KhzFactor);
        const std::string answer = emulator.replyFor({0, words.Start, s.StepCount, words.Step});
        EXPECT_EQ(std::string(s.Reply.begin(), s.Reply.end()), answer) << k;
    }
}

}  // namespace
