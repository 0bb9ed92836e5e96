#include "viewer/serial/vum_comport.h"

#include <atomic>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/serial/pseudo_terminal.h"
#include "testing/wait_until.h"

using namespace std::chrono_literals;
using namespace viewer;
using testsupport::deadlineIn;

namespace {

std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = char(i * 7 + i / 251);
    return s;
}

// A pseudo-terminal standing for the instrument, reachable as COM5.
class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        port.SetPortPaths({{5, pty.slavePath()}});
        port.SetPort(5);
        port.SetBaudrate(115200);
    }

    // Serves the main-thread hand-overs until InQueCount reaches n.
    bool waitForQueued(uint32_t n) {
        return handOver.serveUntil([&] { return port.InQueCount() >= n; }, deadlineIn());
    }

    platform::PseudoTerminal pty;
    MainThreadHandOver handOver;
    TVumComPort port{handOver};
};

TEST(VumComPortProperties, LimitsFollowTheBufferAndFlagsTheirSetters) {
    MainThreadHandOver handOver;
    TVumComPort port(handOver);
    port.SetVersion("2.0");
    EXPECT_EQ(port.Version(), "1.08");   // read-only

    port.SetRxBuffer(16384);
    EXPECT_EQ(port.XoffLim(), 12288);
    EXPECT_EQ(port.XonLim(), 8192);

    const uint32_t initial = port.FlowCtrl().Flags();
    port.FlowCtrl().SetXonXoff(true);
    EXPECT_EQ(port.FlowCtrl().Flags() & 0x300u, 0x300u);
    port.FlowCtrl().SetXonXoff(false);
    EXPECT_EQ(port.FlowCtrl().Flags(), initial);
    port.FlowCtrl().SetRxRtsControl(rtsToggle);
    EXPECT_EQ(port.FlowCtrl().Flags() & 0x3000u, 0x3000u);
    port.FlowCtrl().SetRxDtrControl(dtrDisable);
    EXPECT_EQ(port.FlowCtrl().Flags() & 0x30u, 0u);
}

TEST(VumComPortProperties, ClosedPortRefusesWritesAndUnknownPortsNameThePort) {
    MainThreadHandOver handOver;
    TVumComPort port(handOver);
    try {
        port.WriteString("0\r");
        FAIL() << "write on a closed port succeeded";
    } catch (const EVumComPort& e) {
        EXPECT_STREQ(e.what(), "Port not open");
    }
    port.SetPortPaths({{5, "/dev/null"}});   // a list without COM12
    port.SetPort(12);
    try {
        port.SetActive(true);
        FAIL() << "opened a port that does not exist";
    } catch (const EVumComPort& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open port 'COM12'", 0), 0u) << e.what();
    }
    EXPECT_FALSE(port.Active());

    port.SetPortPaths({{12, "/dev/no-such-tty"}});
    try {
        port.SetActive(true);
        FAIL();
    } catch (const EVumComPort& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open port '/dev/no-such-tty'", 0), 0u) << e.what();
    }
    EXPECT_NO_THROW(port.PurgeRx());   // harmless while closed
    EXPECT_EQ(port.InQueCount(), 0u);
}

TEST_F(ComPortTest, LineSettingsReachTheDeviceAndBaudrateChangesApplyAtOnce) {
    const int probe = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    port.SetStopBits(sbTwo);
    port.SetActive(true);
    termios tio{};
    ASSERT_EQ(tcgetattr(probe, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B115200));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    port.SetBaudrate(57600);
    ASSERT_EQ(tcgetattr(probe, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B57600));
    port.SetActive(false);
    ::close(probe);
}

TEST_F(ComPortTest, CountsReadsAndPurgesMoreThanTheKernelBufferHolds) {
    port.SetRxBuffer(16384);
    int available = 0;
    port.OnDataAvailable = [&](TVumComPort*) { ++available; };
    port.SetActive(true);
    const std::string sent = pattern(16000);   // a 4000-point reply
    std::thread instrument([&] { pty.writeAll(sent); });
    ASSERT_TRUE(waitForQueued(16000));
    instrument.join();
    EXPECT_GT(available, 0);
    EXPECT_EQ(port.InQueCount(), 16000u);

    char none[1];
    EXPECT_EQ(port.Read(none, 0), 0);
    EXPECT_EQ(port.InQueCount(), 16000u);
    std::string got(20000, '\0');
    EXPECT_EQ(port.Read(got.data(), 100), 100);
    EXPECT_EQ(port.InQueCount(), 15900u);
    EXPECT_EQ(port.Read(got.data() + 100, 20000), 15900);   // capped at the count
    got.resize(16000);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(port.InQueCount(), 0u);

    pty.writeAll("abc");
    ASSERT_TRUE(waitForQueued(3));
    port.PurgeRx();
    EXPECT_EQ(port.InQueCount(), 0u);
    EXPECT_EQ(port.Read(got.data(), 10), 0);
    pty.writeAll("xy");
    ASSERT_TRUE(waitForQueued(2));
    EXPECT_EQ(port.Read(got.data(), 10), 2);
    EXPECT_EQ(got.substr(0, 2), "xy");
}

TEST_F(ComPortTest, AFullBufferLeavesTheRestInTheKernelUntilReadMakesRoom) {
    port.SetRxBuffer(1000);
    port.OnDataAvailable = [](TVumComPort*) {};
    port.SetActive(true);
    const std::string sent = pattern(3000);
    pty.writeAll(sent);
    std::string got;
    char buf[4096];
    ASSERT_TRUE(handOver.serveUntil(
        [&] {
            EXPECT_LE(port.InQueCount(), 1000u);
            const int32_t n = port.Read(buf, sizeof buf);
            got.append(buf, std::size_t(n));
            return got.size() >= sent.size();
        },
        deadlineIn()));
    EXPECT_EQ(got, sent);
}

TEST_F(ComPortTest, WithoutADataHandlerReceivedBytesAreDropped) {
    // A second descriptor of the device, opened before the port claims it, shows what the
    // kernel still holds for the port.
    const int watch = ::open(pty.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(watch, 0);
    auto inKernel = [watch] {
        int n = -1;
        return ::ioctl(watch, FIONREAD, &n) == 0 ? n : -1;
    };
    port.SetActive(true);
    pty.writeAll(pattern(600));
    ASSERT_TRUE(handOver.serveUntil([&] { return inKernel() == 0; }, deadlineIn()));
    // The port has taken every byte; the event of their arrival runs on the main thread
    // before the one that reports a write sent, which can only start after it.
    std::atomic<bool> sentDone{false};
    port.OnDataSent = [&](TVumComPort*) { sentDone = true; };
    port.WriteString("0\r");
    EXPECT_EQ(pty.readSome(5s), "0\r");
    ASSERT_TRUE(handOver.serveUntil([&] { return sentDone.load(); }, deadlineIn()));
    EXPECT_EQ(port.InQueCount(), 0u);
    ::close(watch);
}

TEST_F(ComPortTest, LineModeAnnouncesEachLineAndTheRestWhenSwitchedOff) {
    std::vector<std::string> lines;
    port.SetLineMode(true);
    port.OnDataAvailable = [&](TVumComPort* p) {
        std::string s(p->InQueCount(), '\0');
        s.resize(std::size_t(p->Read(s.data(), int32_t(s.size()))));
        lines.push_back(s);
    };
    port.SetActive(true);
    pty.writeAll("ab\r\ncd\r\nef");
    ASSERT_TRUE(handOver.serveUntil([&] { return lines.size() >= 2; }, deadlineIn()));
    std::thread off([&] { port.SetLineMode(false); });
    ASSERT_TRUE(handOver.serveUntil([&] { return lines.size() >= 3; }, deadlineIn()));
    off.join();
    EXPECT_EQ(lines, (std::vector<std::string>{"ab\r\n", "cd\r\n", "ef"}));
}

TEST_F(ComPortTest, AHungUpDeviceIsReportedAndTheEventThreadEnds) {
    port.OnDataAvailable = [](TVumComPort*) {};
    port.SetActive(true);
    pty.closeMaster();
    ASSERT_TRUE(handOver.serveUntil([&] { return port.DeviceLost(); }, deadlineIn()));
    EXPECT_THROW(port.WriteString("0\r"), EVumComPort);
    port.SetActive(false);
    EXPECT_FALSE(port.Active());
}

// An adapter that takes no more data: the write gives up after the stall limit, the
// device counts as lost, and closing is prompt.
TEST_F(ComPortTest, AWriteToAPeerThatStoppedReadingFailsAfterTheStallLimit) {
    port.SetStallLimit(500ms);
    port.SetActive(true);
    pty.fillUnread();
    const auto t0 = std::chrono::steady_clock::now();
    try {
        port.WriteString("0\r1073742\r500\r642098\r");
        FAIL() << "a write to a full line succeeded";
    } catch (const EVumComPort& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Write to port '" + pty.slavePath() + "' failed: the device has taken no data for 500 ms");
    }
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, 500ms);
    EXPECT_LT(took, 5s);
    EXPECT_TRUE(port.DeviceLost());
    // A close that waited for the unsent bytes would wait for good on this line; the bound
    // is loose, so that a loaded machine cannot fail it.
    const auto closing = std::chrono::steady_clock::now();
    port.SetActive(false);
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 5s);
    EXPECT_FALSE(port.Active());
}

TEST_F(ComPortTest, ExclusiveUseIsReleasedOnClose) {
    port.SetActive(true);
    TVumComPort second(handOver);
    second.SetPortPaths({{5, pty.slavePath()}});
    second.SetPort(5);
    if (geteuid() != 0) {
        EXPECT_THROW(second.SetActive(true), EVumComPort);
    }
    port.SetActive(false);
    EXPECT_NO_THROW(second.SetActive(true));   // the claim went with the first port
}

// Close must return however busy the line is, whether or not the main thread serves the
// hand-overs at that moment; the flood goes on throughout, so a close it could starve
// would never return.
TEST_F(ComPortTest, CloseUnderAByteFloodReturns) {
    port.OnDataAvailable = [](TVumComPort*) {};
    std::atomic<bool> flooding{true};
    std::thread instrument([&] {
        const std::string chunk = pattern(4096);
        while (flooding) {
            try {
                pty.writeAll(chunk, 200ms);
            } catch (...) {
            }
        }
    });
    for (int round = 0; round < 3; ++round) {
        port.SetActive(true);
        ASSERT_TRUE(waitForQueued(1));
        if (round == 1) {
            // closed from another thread while the main thread serves
            std::atomic<bool> closed{false};
            std::thread closer([&] {
                port.SetActive(false);
                closed = true;
                handOver.wake();
            });
            ASSERT_TRUE(handOver.serveUntil([&] { return closed.load(); }, deadlineIn()));
            closer.join();
        } else {
            port.SetActive(false);   // on the main thread, nobody serving
        }
        EXPECT_FALSE(port.Active());
    }
    flooding = false;
    instrument.join();
}

}  // namespace
