// The sweep worker against the emulated instrument over a real pseudo-terminal.
#include "viewer/core/com_thread.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "emulators/dizuvoz/emulator.h"
#include "platform/serial/pseudo_terminal.h"
#include "platform/serial/serial_port.h"
#include "testing/wait_until.h"
#include "viewer/core/sweep_exchange.h"
#include "viewer/serial/vum_comport.h"

using namespace std::chrono_literals;
using namespace viewer;
using testsupport::deadlineIn;

namespace {

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// The window's side of the exchange, recording what the worker hands over.
struct Host : SweepExchange {
    std::mutex lock;
    std::vector<SweepSnapshot> replies;
    std::vector<std::size_t> commandsSeenAtReply;   // emulator's command count at each reply
    std::vector<std::string> failures;
    dizuvoz::Emulator* emulator = nullptr;

    Host() {
        OnSweepReady = [this] {
            SweepSnapshot s = TakeSnapshot();
            std::lock_guard<std::mutex> l(lock);
            commandsSeenAtReply.push_back(emulator ? emulator->commands().size() : 0);
            replies.push_back(std::move(s));
        };
        OnSweepFailed = [this](const std::string& text) {
            std::lock_guard<std::mutex> l(lock);
            failures.push_back(text);
        };
    }
    std::size_t replyCount() {
        std::lock_guard<std::mutex> l(lock);
        return replies.size();
    }
    std::size_t failureCount() {
        std::lock_guard<std::mutex> l(lock);
        return failures.size();
    }
};

class SweepWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        emulator = std::make_unique<dizuvoz::Emulator>(dizuvoz::EmulatorOptions{});
        host.emulator = emulator.get();
    }
    void TearDown() override {
        if (worker) stop();
    }
    // The window's list: the instrument is COM7.
    PortPaths ports() const { return {{7, emulator->slavePath()}}; }
    void start(TComThreadTiming timing = {}) {
        worker = std::make_unique<TComThread>(host, host.StartKhz, host.EndKhz, host.StepCount, 7, ports(),
                                              handOver, std::move(timing));
        worker->Resume();
    }
    // Stops the worker the way the window does.
    void stop() {
        worker->StopAndWait();
        EXPECT_TRUE(worker->Finished());
        worker.reset();
    }
    bool serveUntil(const std::function<bool()>& done) {
        return handOver.serveUntil(done, deadlineIn());
    }

    MainThreadHandOver handOver;
    std::unique_ptr<dizuvoz::Emulator> emulator;
    Host host;
    std::unique_ptr<TComThread> worker;
};

TEST_F(SweepWorkerTest, SweepsContinuouslyWithTheDefaultCommand) {
    start();
    ASSERT_TRUE(serveUntil([&] { return host.replyCount() >= 3; }));
    stop();
    const std::string command = "0\r1073742\r500\r642098\r";
    const std::string received = emulator->received();
    ASSERT_GE(received.size(), 3 * command.size());
    EXPECT_EQ(received, repeat(command, int(received.size() / command.size())));

    const auto commands = emulator->commands();
    std::lock_guard<std::mutex> l(host.lock);
    for (std::size_t k = 0; k < host.replies.size(); ++k) {
        // The next request goes out only after the reply was handed over.
        EXPECT_EQ(host.commandsSeenAtReply[k], k + 1);
        const SweepSnapshot& s = host.replies[k];
        EXPECT_EQ(s.StepCount, 500);
        EXPECT_EQ(std::string(s.Reply.begin(), s.Reply.end()), emulator->replyFor(commands[k]));
    }
}

TEST_F(SweepWorkerTest, HalfWayStepRoundsToEvenAndDownwardSweepsSendTheirSign) {
    host.SetDdsClockHz(167772160);   // 25600 counts per kHz
    host.SetStepCount(2048);
    host.SetRange(100, 101);         // step 1 x 25600 / 2048 = 12.5
    start();
    ASSERT_TRUE(serveUntil([&] { return host.replyCount() >= 1; }));
    host.SetDdsClockHz(400000000);
    host.SetStepCount(500);
    host.SetRange(30000, 100);
    const std::size_t seen = host.replyCount();
    ASSERT_TRUE(serveUntil([&] { return host.replyCount() >= seen + 2; }));
    stop();
    const std::string received = emulator->received();
    EXPECT_EQ(received.rfind("0\r2560000\r2048\r12\r", 0), 0u) << received;
    EXPECT_NE(received.find("0\r322122547\r500\r-642098\r"), std::string::npos) << received;
}

TEST_F(SweepWorkerTest, AnIncompleteReplyIsAskedForAgainAfterTheTimeOut) {
    TComThreadTiming timing;
    timing.ReplyTimeout = [](int32_t) { return 300ms; };
    for (auto fault : {dizuvoz::Fault::Silent, dizuvoz::Fault::Short}) {
        emulator->clearLog();
        emulator->setFault(fault);
        start(timing);
        ASSERT_TRUE(emulator->waitForCommands(3, 10s));
        EXPECT_EQ(host.replyCount(), 0u);
        EXPECT_GE(worker->TimeOuts.load(), 2);
        emulator->setFault(dizuvoz::Fault::None);
        ASSERT_TRUE(serveUntil([&] { return host.replyCount() >= 2; }));
        stop();
        // The purge before each request keeps later replies aligned.
        std::lock_guard<std::mutex> l(host.lock);
        const auto commands = emulator->commands();
        const SweepSnapshot& last = host.replies.back();
        EXPECT_EQ(std::string(last.Reply.begin(), last.Reply.end()), emulator->replyFor(commands.back()));
        host.replies.clear();
    }
}

TEST_F(SweepWorkerTest, ExtraBytesDoNotShiftTheNextReply) {
    emulator->setFault(dizuvoz::Fault::Long);
    host.SetStepCount(50);
    start();
    ASSERT_TRUE(serveUntil([&] { return host.replyCount() >= 3; }));
    stop();
    std::lock_guard<std::mutex> l(host.lock);
    const auto commands = emulator->commands();
    for (std::size_t k = 0; k < host.replies.size(); ++k) {
        const SweepSnapshot& s = host.replies[k];
        EXPECT_EQ(std::string(s.Reply.begin(), s.Reply.end()), emulator->replyFor(commands[k])) << k;
    }
}

// The waits last an hour, so only the stop itself can end them: a stop that waited for
// them would never return.
TEST_F(SweepWorkerTest, StopEndsEveryWaitWithoutAReply) {
    emulator->setFault(dizuvoz::Fault::Silent);
    TComThreadTiming awaitingReply;
    awaitingReply.ReplyTimeout = [](int32_t) { return std::chrono::milliseconds(1h); };
    start(awaitingReply);
    ASSERT_TRUE(emulator->waitForCommands(1, 10s));
    stop();

    TComThreadTiming inStartUp;
    inStartUp.Settle = 1h;
    start(inStartUp);
    stop();

    TComThreadTiming beforeRequest;
    beforeRequest.Settle = 0ms;
    beforeRequest.Pause = 1h;
    emulator->clearLog();
    start(beforeRequest);
    stop();
    EXPECT_EQ(emulator->received(), "");
    EXPECT_EQ(host.failureCount(), 0u);
}

TEST_F(SweepWorkerTest, APortThatCannotBeOpenedIsReportedAndEndsTheWorker) {
    worker = std::make_unique<TComThread>(host, 100, 30000, 500, 12, ports(), handOver);
    worker->Resume();
    ASSERT_TRUE(serveUntil([&] { return worker->Finished(); }));
    stop();
    ASSERT_EQ(host.failureCount(), 1u);
    EXPECT_EQ(host.failures[0].rfind("Cannot open port 'COM12'", 0), 0u) << host.failures[0];
    EXPECT_EQ(emulator->received(), "");
}

// Device loss and floods need a peer that misbehaves at the byte level.
TEST(SweepWorkerRawPeer, RemovingTheDeviceEndsTheWorkerAndReportsIt) {
    MainThreadHandOver handOver;
    platform::PseudoTerminal pty;
    Host host;
    TComThread worker(host, 100, 30000, 500, 3, {{3, pty.slavePath()}}, handOver);
    worker.Resume();
    ASSERT_FALSE(pty.readSome(10s).empty());   // the first request
    pty.closeMaster();
    ASSERT_TRUE(handOver.serveUntil([&] { return worker.Finished(); }, deadlineIn()));
    worker.StopAndWait();
    ASSERT_EQ(host.failureCount(), 1u);
    EXPECT_NE(host.failures[0].find("Connection lost"), std::string::npos) << host.failures[0];
}

// The test plays the instrument, so the settings change lands while the first reply is
// awaited, whatever the machine's load.
TEST(SweepWorkerRawPeer, SettingsChangedWhileAReplyIsAwaitedApplyToTheNextSweepOnly) {
    MainThreadHandOver handOver;
    platform::PseudoTerminal pty;
    Host host;
    TComThread worker(host, host.StartKhz, host.EndKhz, host.StepCount, 3, {{3, pty.slavePath()}}, handOver);
    worker.Resume();
    auto request = [&](const std::string& expected) {
        std::string got;
        testsupport::waitUntil([&] { return got.size() >= expected.size(); }, testsupport::kDefaultWait,
                               [&] { got += pty.readSome(100ms); });
        return got;
    };
    const std::string first = "0\r1073742\r500\r642098\r";
    ASSERT_EQ(request(first), first);
    host.SetRange(1000, 2000);
    host.SetStepCount(100);
    std::string reply(2000, '\0');
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = char(i % 251);
    pty.writeAll(reply);
    ASSERT_TRUE(handOver.serveUntil([&] { return host.replyCount() >= 1; }, deadlineIn()));
    const std::string second = "0\r10737418\r100\r107374\r";   // 1000 .. 2000 kHz, 100 points
    EXPECT_EQ(request(second), second);
    worker.StopAndWait();

    std::lock_guard<std::mutex> l(host.lock);
    ASSERT_EQ(host.replies.size(), 1u);
    const SweepSnapshot& s = host.replies[0];
    EXPECT_EQ(s.StartKhz, 100);   // the settings the reply was asked with
    EXPECT_EQ(s.EndKhz, 30000);
    EXPECT_EQ(s.StepCount, 500);
    EXPECT_EQ(std::string(s.Reply.begin(), s.Reply.end()), reply);
}

// An adapter that stops taking data: the request's write gives up after the stall limit,
// the worker closes the port and reports why, once.
TEST(SweepWorkerRawPeer, APeerThatStopsReadingEndsTheWorkerWithinTheStallLimit) {
    MainThreadHandOver handOver;
    platform::PseudoTerminal pty;
    Host host;
    TComThreadTiming timing;
    timing.Pause = 5ms;
    timing.ReplyTimeout = [](int32_t) { return 20ms; };
    timing.WriteStall = 300ms;
    TComThread worker(host, 100, 30000, 500, 3, {{3, pty.slavePath()}}, handOver, timing);
    worker.Resume();
    // Filled once the opening purges are over, so the next requests find the line full.
    ASSERT_TRUE(handOver.serveUntil([&] { return worker.RequestsSent.load() >= 1; }, deadlineIn()));
    pty.fillUnread();
    ASSERT_TRUE(handOver.serveUntil([&] { return worker.Finished(); }, deadlineIn()));
    worker.StopAndWait();
    ASSERT_EQ(host.failureCount(), 1u);
    EXPECT_NE(host.failures[0].find("has taken no data for 300 ms"), std::string::npos) << host.failures[0];
    EXPECT_TRUE(platform::portExistsAndIsFree(pty.slavePath()));
}

TEST(SweepWorkerRawPeer, StopUnderAByteFloodReturns) {
    MainThreadHandOver handOver;
    platform::PseudoTerminal pty;
    Host host;
    host.SetStepCount(4000);
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        const std::string junk(4096, '\x33');
        while (flooding) {
            try {
                pty.writeAll(junk, 100ms);
            } catch (...) {
            }
        }
    });
    TComThread worker(host, 100, 30000, 4000, 3, {{3, pty.slavePath()}}, handOver);
    worker.Resume();
    ASSERT_TRUE(handOver.serveUntil([&] { return host.replyCount() >= 2; }, deadlineIn()));
    worker.StopAndWait();   // the flood goes on: a stop it could starve would never return
    flooding = false;
    flood.join();
}

// Each worker opens what its own list names: two workers given the same number on
// different lists sweep two instruments at once, and neither finds its port taken.
TEST(SweepWorkerPortPaths, EachWorkerOpensThePathItsListGivesItsNumber) {
    MainThreadHandOver handOver;
    dizuvoz::Emulator first(dizuvoz::EmulatorOptions{});
    dizuvoz::Emulator second(dizuvoz::EmulatorOptions{});
    Host a, b;
    a.emulator = &first;
    b.emulator = &second;
    TComThread workerA(a, 100, 30000, 50, 7, {{7, first.slavePath()}}, handOver);
    TComThread workerB(b, 100, 30000, 50, 7, {{6, first.slavePath()}, {7, second.slavePath()}}, handOver);
    workerA.Resume();
    workerB.Resume();
    ASSERT_TRUE(handOver.serveUntil([&] { return a.replyCount() >= 2 && b.replyCount() >= 2; }, deadlineIn()));
    workerA.StopAndWait();
    workerB.StopAndWait();
    EXPECT_EQ(a.failureCount() + b.failureCount(), 0u);
    EXPECT_GE(first.commands().size(), 2u);
    EXPECT_GE(second.commands().size(), 2u);
}

}  // namespace
