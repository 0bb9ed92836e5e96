/*
 * Runs SerialPort against pseudo-terminals, with the test playing the device on the master side.
 * Fixture tests start with a port already open on the slave under the name COM7; the others open
 * their own and cover failing opens, closed ports, access checks and PseudoTerminal itself. Bytes
 * do not arrive at once, so the tests repeat a condition through waitUntil. That condition usually
 * calls bytesWaiting or readAll, which also pulls from the kernel, so each try moves the data on
 * as well as checking it.
 */
#include "platform/serial/pseudo_terminal.h"
#include "platform/serial/serial_port.h"
#include "testing/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::Parity;
using platform::PseudoTerminal;
using platform::SerialError;
using platform::SerialPort;
using platform::SerialSettings;

namespace {

// The i / 256 term shifts each block of 256 against the one before: byte 0 is 0, byte 256 is 1. A
// lost or doubled block of that size therefore shows up in a comparison.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return s;
}

// Gives up after 3 s and returns what has come so far, so missing bytes fail the caller's
// comparison instead of hanging the test.
std::string readFromMaster(PseudoTerminal& pty, std::size_t count) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + 3s;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline)
        got += pty.readSome(100ms);
    return got;
}

// Without an exception the text is "(no error)", which contains none of the words the tests look
// for. Exceptions of other types pass through.
std::string errorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const SerialError& e) {
        return e.what();
    }
    return "(no error)";
}

// The port is declared after the pseudo-terminal and so destroyed first, while its master still
// exists.
class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { port.open(pty.slavePath(), SerialSettings{}, "COM7"); }
    PseudoTerminal pty;
    SerialPort port;
};

}  // namespace

TEST_F(SerialPortTest, BytesPassUnchangedBothWays) {
    ASSERT_TRUE(port.isOpen());
    const std::string command = "0\r6893490\r502\r3844033\r";
    port.write(command);
    // An empty write must add nothing to the stream.
    port.write("");
    EXPECT_EQ(readFromMaster(pty, command.size()), command);

    // The length is given because the text holds a NUL, where a plain literal would end.
    const std::string reply("\x01\x02\x00\xff\r\n\x03\x11", 8);  // NUL, CR, LF, XON kept as they are
    pty.writeAll(reply);
    ASSERT_TRUE(testsupport::waitUntil([&] { return port.bytesWaiting() == reply.size(); }));
    // Taking 3 of 8 bytes leaves 5, more than were read, so the 3 stay in front of the buffer;
    // bytesWaiting must not count them.
    EXPECT_EQ(port.read(3), reply.substr(0, 3));
    EXPECT_EQ(port.bytesWaiting(), reply.size() - 3);
    EXPECT_EQ(port.readAll(), reply.substr(3));
    EXPECT_EQ(port.readAll(), "");
    EXPECT_FALSE(port.deviceLost());
}

TEST_F(SerialPortTest, DiscardReceiveDropsOurBufferAndTheKernelQueue) {
    pty.writeAll("first");
    // The wait itself moves "first" into our buffer, so the two words end up in different places.
    ASSERT_TRUE(testsupport::waitUntil([&] { return port.bytesWaiting() == 5; }));
    pty.writeAll("second");
    pollfd p{port.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 3000), 1);  // "second" sits in the kernel, not yet pulled
    // Dropping only one of the two places would leave 5 or 6 bytes to be counted below.
    port.discardReceive();
    EXPECT_EQ(port.bytesWaiting(), 0u);
    pty.writeAll("third");
    ASSERT_TRUE(testsupport::waitUntil([&] { return port.bytesWaiting() == 5; }));
    EXPECT_EQ(port.readAll(), "third");
}

TEST_F(SerialPortTest, FullSweepReplyIsReadWhole) {
    // 4008 bytes, little enough for the kernel to hold, so writeAll can finish on this thread
    // before anything is read.
    const std::string reply = pattern(4 * 1002);
    pty.writeAll(reply);
    std::string got;
    ASSERT_TRUE(testsupport::waitUntil([&] { return port.bytesWaiting() >= reply.size(); }));
    got = port.readAll();
    EXPECT_EQ(got, reply);
}

TEST_F(SerialPortTest, ReplyLargerThanTheKernelBufferArrivesWhileThePeerWaits) {
    // 12029 bytes, about three times what the kernel holds. The writer needs its own thread, since
    // it can finish only while this one reads.
    const std::string reply = pattern(3 * 4008 + 5);
    std::thread writer([&] { pty.writeAll(reply); });
    std::string got;
    bool complete = testsupport::waitUntil([&] {
        got += port.readAll();
        return got.size() >= reply.size();
    });
    // Joined before the assertion: a failed ASSERT leaves the function, and destroying a thread
    // still joinable ends the program.
    writer.join();
    ASSERT_TRUE(complete);
    EXPECT_EQ(got, reply);
}

// Small reads from a full buffer, while the peer keeps sending: every byte once, in order.
TEST_F(SerialPortTest, PieceByPieceReadsOfAFullBufferKeepTheOrder) {
    // 1348576 bytes: our buffer stops at 1048576, and the other 300000 wait in the kernel and in
    // the writer until reads make room.
    const std::string flood = pattern(SerialPort::kReceiveCapacity + 300000);
    std::thread writer([&] { pty.writeAll(flood, 20s); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return port.bytesWaiting() == SerialPort::kReceiveCapacity; }, 20s));
    std::string got;
    // One round of these sizes takes up to 69645 bytes, so about twenty rounds empty the flood.
    // Single bytes and large pieces alternate, so reads happen both with and without the buffer
    // being moved.
    const std::size_t pieces[] = {1, 3, 1, 4096, 7, 1, 65536};
    std::size_t next = 0;
    const bool complete = testsupport::waitUntil(
        [&] {
            got += port.read(pieces[next++ % std::size(pieces)]);
            return got.size() >= flood.size();
        },
        60s);
    writer.join();
    ASSERT_TRUE(complete) << got.size();
    // Compared inside EXPECT_TRUE, so that a failure does not print more than a megabyte.
    EXPECT_TRUE(got == flood);
    EXPECT_EQ(port.bytesWaiting(), 0u);
}

TEST_F(SerialPortTest, SecondOpenerIsRefusedUntilTheFirstCloses) {
    // The fixture's port already holds this slave.
    EXPECT_FALSE(platform::portExistsAndIsFree(pty.slavePath()));
    SerialPort other;
    std::string text = errorText([&] { other.open(pty.slavePath(), SerialSettings{}, "COM7"); });
    EXPECT_NE(text.find("COM7"), std::string::npos) << text;
    EXPECT_NE(text.find("in use"), std::string::npos) << text;
    EXPECT_FALSE(other.isOpen());

    port.close();
    // The second call must do nothing.
    port.close();
    EXPECT_TRUE(platform::portExistsAndIsFree(pty.slavePath()));
    // Without a display name the path serves as the name.
    other.open(pty.slavePath(), SerialSettings{});
    EXPECT_TRUE(other.isOpen());
    other.write("x");
    EXPECT_EQ(readFromMaster(pty, 1), "x");
}

TEST_F(SerialPortTest, OpenOnAnOpenPortDoesNothing) {
    int fd = port.fd();
    // This path would throw if the call tried to open it.
    port.open("/nonexistent/tty", SerialSettings{}, "COM9");
    EXPECT_EQ(port.fd(), fd);
    EXPECT_EQ(port.devicePath(), pty.slavePath());
}

TEST_F(SerialPortTest, SettingsReachTheTerminal) {
    termios tio{};
    // Read from the terminal itself, not from settings(), so it shows what the device really runs
    // with.
    ASSERT_EQ(::tcgetattr(port.fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B115200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);

    port.setSettings(SerialSettings{9600, 7, Parity::Even, 2});
    ASSERT_EQ(::tcgetattr(port.fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
    // A pseudo-terminal forces 8 bits without parity; speed and stop bits are kept.
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);

    // 12345 has no termios constant, so applySettings throws before it changes the terminal. The
    // rate is part of the text.
    std::string text = errorText([&] { port.setSettings(SerialSettings{12345}); });
    EXPECT_NE(text.find("12345"), std::string::npos) << text;
    // A refused change leaves the port as it was, and says so.
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.settings().baudRate, 9600);
    ASSERT_EQ(::tcgetattr(port.fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
}

TEST_F(SerialPortTest, LostDeviceIsReportedAndWritesFail) {
    pty.closeMaster();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // Called for its side effect: the loss is noticed while pulling from the kernel.
        port.bytesWaiting();
        return port.deviceLost();
    }));
    std::string text = errorText([&] { port.write("0\r"); });
    EXPECT_NE(text.find("COM7"), std::string::npos) << text;
}

// An adapter that stops taking data must not hold the program: the write fails after the
// stall limit, and every later write or drain fails at once instead of waiting again.
TEST_F(SerialPortTest, AWriteToAPeerThatStoppedReadingFailsAfterTheStallLimit) {
    port.setStallLimit(500ms);
    // With the queue full and nobody reading the master, the write below can make no progress.
    pty.fillUnread();
    auto timed = [](const std::function<void()>& f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        return std::chrono::steady_clock::now() - t0;
    };
    std::string text;
    const auto stalled = timed([&] { text = errorText([&] { port.write("0\r10\r1\r0\r"); }); });
    // The lower bound shows that the write waited, the upper one that it used the limit set here
    // and not the default of 5 s.
    EXPECT_GE(stalled, 500ms);
    EXPECT_LT(stalled, SerialPort::kDefaultStallLimit);
    EXPECT_NE(text.find("COM7"), std::string::npos) << text;
    EXPECT_NE(text.find("has taken no data for 500 ms"), std::string::npos) << text;
    EXPECT_TRUE(port.deviceLost());

    // Both calls together must stay below a single limit, which they do only by failing on the
    // loss already recorded.
    const auto later = timed([&] {
        EXPECT_THROW(port.write("0\r"), SerialError);
        EXPECT_THROW(port.drainTransmit(), SerialError);
    });
    EXPECT_LT(later, 500ms);
    // A lost port can still be closed.
    port.close();
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPortErrors, OpenFailuresNameThePortAndTheReason) {
    SerialPort port;
    std::string text = errorText([&] { port.open("/nonexistent/ttyUSB9", SerialSettings{}, "COM9"); });
    EXPECT_NE(text.find("COM9"), std::string::npos) << text;
    EXPECT_NE(text.find("/nonexistent/ttyUSB9"), std::string::npos) << text;
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    EXPECT_FALSE(port.isOpen());

    // With an empty path the text can name only the display name.
    text = errorText([&] { port.open("", SerialSettings{}, "COM0"); });
    EXPECT_NE(text.find("COM0"), std::string::npos) << text;

    char file[] = "/tmp/not_a_tty_XXXXXX";
    // A plain file exists and can be opened, so it is the terminal check that refuses it.
    int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);
    text = errorText([&] { port.open(file, SerialSettings{}); });
    EXPECT_NE(text.find(file), std::string::npos) << text;
    EXPECT_NE(text.find("Inappropriate ioctl"), std::string::npos) << text;
    EXPECT_FALSE(platform::portExistsAndIsFree(file));
    EXPECT_FALSE(platform::portExistsAndIsFree("/nonexistent/ttyUSB9"));
    ::unlink(file);
}

TEST(SerialPortErrors, FailedOpensLeaveNoDescriptorAndNoLock) {
    auto openDescriptors = [] {
        int n = 0;
        // F_GETFD fails only for a number that is not open, so this counts the open descriptors
        // below 1024.
        for (int fd = 0; fd < 1024; ++fd) n += ::fcntl(fd, F_GETFD) != -1;
        return n;
    };
    PseudoTerminal pty;
    SerialPort holder;
    char file[] = "/tmp/not_a_tty_XXXXXX";
    int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Each case fails at a different step of open(). The unsupported speed fails last, when the
    // lock and the exclusive flag are already taken and have to be given back.
    struct Case {
        const char* name;
        std::function<void(SerialPort&)> open;
    } cases[] = {
        {"missing device", [](SerialPort& p) { p.open("/nonexistent/ttyUSB9", SerialSettings{}); }},
        {"not a terminal", [&](SerialPort& p) { p.open(file, SerialSettings{}); }},
        {"unsupported speed", [&](SerialPort& p) { p.open(pty.slavePath(), SerialSettings{12345}); }},
        {"in use", [&](SerialPort& p) {
             // The holder opens inside the counted stretch, so the loop closes it before counting
             // again.
             holder.open(pty.slavePath(), SerialSettings{});
             p.open(pty.slavePath(), SerialSettings{});
         }},
    };
    for (const auto& c : cases) {
        const int before = openDescriptors();
        SerialPort port;
        EXPECT_THROW(c.open(port), SerialError) << c.name;
        EXPECT_FALSE(port.isOpen()) << c.name;
        EXPECT_EQ(port.fd(), -1) << c.name;
        holder.close();
        EXPECT_EQ(openDescriptors(), before) << c.name;
        // A lock or exclusive flag left behind would make the port look taken here, even with the
        // descriptor count unchanged.
        EXPECT_TRUE(platform::portExistsAndIsFree(pty.slavePath())) << c.name;
    }
    ::unlink(file);
}

// Only write throws on a port that was never opened; reading gives nothing, and discarding and
// closing do nothing.
TEST(SerialPortErrors, WriteOnClosedPortThrows) {
    SerialPort port;
    EXPECT_THROW(port.write("0\r"), SerialError);
    EXPECT_EQ(port.bytesWaiting(), 0u);
    EXPECT_EQ(port.readAll(), "");
    port.discardReceive();
    port.discardTransmit();
    port.close();
}

TEST(PseudoTerminalTest, SymlinkLeadsToTheSlaveAndIsRemovedAfterwards) {
    std::string link = "/tmp/pty_link_" + std::to_string(::getpid());
    {
        // The port closes first at the end of this block, then the pseudo-terminal goes and has to
        // take its link along.
        PseudoTerminal pty;
        pty.linkTo(link);
        pty.linkTo(link);  // replacing our own link is fine
        SerialPort port;
        port.open(link, SerialSettings{});
        port.write("ok");
        EXPECT_EQ(readFromMaster(pty, 2), "ok");
    }
    EXPECT_NE(::access(link.c_str(), F_OK), 0);

    char file[] = "/tmp/pty_plain_XXXXXX";
    int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);
    PseudoTerminal pty;
    // A file that is not a link of ours must be refused, not replaced.
    EXPECT_THROW(pty.linkTo(file), SerialError);
    ::unlink(file);
}

TEST(PseudoTerminalTest, MasterKeepsServingAcrossOpenersWhenHoldingTheSlave) {
    PseudoTerminal pty;
    // The port closes at the end of each round, so the second round shows that the same master
    // serves a new opener.
    for (int round = 0; round < 2; ++round) {
        SerialPort port;
        port.open(pty.slavePath(), SerialSettings{});
        port.write("q");
        EXPECT_EQ(readFromMaster(pty, 1), "q");
        pty.writeAll("a");
        ASSERT_TRUE(testsupport::waitUntil([&] { return port.bytesWaiting() == 1; }));
    }
    // The "a" sent to the port must not come back as an echo, and the closed port must not cause
    // an error.
    EXPECT_EQ(pty.readSome(10ms), "");
}

TEST(PseudoTerminalTest, WithoutAHeldSlaveTheMasterWaitsForTheNextOpener) {
    PseudoTerminal pty(true, false);
    {
        SerialPort port;
        port.open(pty.slavePath(), SerialSettings{});
        port.write("1");
        EXPECT_EQ(readFromMaster(pty, 1), "1");
    }
    EXPECT_EQ(pty.readSome(20ms), "");  // hang-up between openers: no data, no error
    // A new opener on the same slave brings the master back into use after the hang-up.
    SerialPort port;
    port.open(pty.slavePath(), SerialSettings{});
    port.write("2");
    EXPECT_EQ(readFromMaster(pty, 1), "2");
}

TEST(SerialPortErrors, SpeedConstants) {
    EXPECT_EQ(platform::termiosSpeed(115200), static_cast<unsigned>(B115200));
    EXPECT_EQ(platform::termiosSpeed(9600), static_cast<unsigned>(B9600));
    // A rate without a constant gives B0 and no exception.
    EXPECT_EQ(platform::termiosSpeed(12345), static_cast<unsigned>(B0));
}

// The exclusive test tells a port in use from one the user may not open: only the
// second needs the user's attention.
TEST(SerialPortErrors, AccessTestTellsWhyAPortCannotBeUsed) {
    // The free one is the control: the same test must give 0 for it while the other is held.
    PseudoTerminal freePty, heldPty;
    SerialPort holder;
    holder.open(heldPty.slavePath(), SerialSettings{});
    char file[] = "/tmp/not_a_tty_XXXXXX";
    int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);

    EXPECT_EQ(platform::portAccessError(freePty.slavePath()), 0);
    const int held = platform::portAccessError(heldPty.slavePath());
    // The exclusive flag refuses the open with EBUSY; a privileged user gets past it and meets the
    // lock, which gives EWOULDBLOCK.
    EXPECT_TRUE(held == EBUSY || held == EWOULDBLOCK) << held;
    EXPECT_EQ(platform::portErrorReason(held), "port in use by another program");
    EXPECT_EQ(platform::portAccessError(file), ENOTTY);
    EXPECT_EQ(platform::portAccessError("/nonexistent/ttyUSB9"), ENOENT);
    EXPECT_EQ(platform::portAccessError(""), ENOENT);
    ::unlink(file);
}

// Checked in a child process that runs as an ordinary user, so that the test also holds
// when the suite runs as root, whom no file mode stops.
TEST(SerialPortErrors, AccessTestReportsMissingPermissionWithTheDialoutHint) {
    // In this style the child starts the test program anew and runs this test up to the
    // EXPECT_EXIT, so it makes its own pseudo-terminal.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PseudoTerminal pty;
    // Mode 0 shuts out even the owner, so only a privileged user could still open it.
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0), 0);
    const std::string path = pty.slavePath();
    // The group is given up before the user, since after setuid the child would lack the right to
    // change it. The exit code is 0 for EACCES with the hint, 1 for another answer and 2 when the
    // rights could not be dropped.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
            const int err = platform::portAccessError(path);
            const bool hint = platform::portErrorReason(err).find("dialout") != std::string::npos;
            std::_Exit(err == EACCES && hint ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
