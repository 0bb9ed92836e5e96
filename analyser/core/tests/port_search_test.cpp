// Port list, presence check and instrument probe, the probe against the emulated
// instrument over real pseudo-terminals.
#include "analyser/core/port_search.h"

#include "analyser/core/tests/emulated_link_fixture.h"
#include "emulators/dizuvoz/emulator.h"
#include "platform/serial/serial_port.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace analyser {
namespace {

using namespace std::chrono_literals;
using platform::CatalogueEntry;

// Makes name and path from the number and kind: entry(3, "VCP") is COM3 at /dev/ttyVCP3.
CatalogueEntry entry(int n, const std::string& kind) {
    return {n, "COM" + std::to_string(n), "/dev/tty" + kind + std::to_string(n), kind};
}

TEST(PortList, FiltersByKindAndPreselectsTheConfiguredPort) {
    const std::vector<CatalogueEntry> ports = {entry(1, "Serial"), entry(3, "VCP"), entry(10, "VCP"),
                                               entry(12, "BthModem")};
    struct Case {
        PortFilter filter;
        int comNumber;
        std::vector<std::string> names;
        int selected;
    };
    // The selected index counts "None !" as 0, so COM10 among all four ports is 3. A configured
    // port that the filter removes, or number 0, falls back to "None !".
    const Case cases[] = {
        {PortFilter::Usb, 3, {"None !", "COM3", "COM10"}, 1},
        {PortFilter::Usb, 1, {"None !", "COM3", "COM10"}, 0},   // COM1 filtered out; COM10 is not COM1
        {PortFilter::Serie, 1, {"None !", "COM1"}, 1},
        {PortFilter::Bt, 12, {"None !", "COM12"}, 1},
        {PortFilter::All, 10, {"None !", "COM1", "COM3", "COM10", "COM12"}, 3},
        {PortFilter::All, 0, {"None !", "COM1", "COM3", "COM10", "COM12"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comNumber);
        const PortList list = buildPortList(ports, c.filter, c.comNumber);
        EXPECT_EQ(list.names, c.names);
        EXPECT_EQ(list.selected, c.selected);
        // Stops the test here on a wrong length, since the lines below index listTexts up to the
        // size of the expected names.
        ASSERT_EQ(list.listTexts.size(), c.names.size());
        EXPECT_EQ(list.listTexts[0], "None !");
        // Names, entries and list texts share one index, with place 0 taken by "None !"; the ports
        // therefore start at 1.
        for (std::size_t k = 1; k < c.names.size(); ++k) {
            EXPECT_EQ(list.entries[k].name, c.names[k]);
            EXPECT_EQ(list.listTexts[k], list.entries[k].listText());
        }
    }
    // Even with no ports at all, the list still offers "None !".
    EXPECT_EQ(buildPortList({}, PortFilter::All, 3).names, std::vector<std::string>{"None !"});

    // The kind test is a case-sensitive containment.
    EXPECT_TRUE(portPassesFilter("USB-VCP", PortFilter::Usb));
    EXPECT_FALSE(portPassesFilter("vcp", PortFilter::Usb));
    EXPECT_FALSE(portPassesFilter("serial", PortFilter::Serie));
}

TEST(PortList, KeepsAtMost256Ports) {
    std::vector<CatalogueEntry> ports;
    for (int n = 1; n <= 300; ++n) ports.push_back(entry(n, "VCP"));
    const PortList list = buildPortList(ports, PortFilter::All, 100);
    // 256 ports and "None !" make 257 places; the ports after COM256 are dropped. As the numbers
    // run from 1 without gaps, COM100 stands at index 100.
    ASSERT_EQ(list.names.size(), 257u);
    EXPECT_EQ(list.names.back(), "COM256");
    EXPECT_EQ(list.entries.size(), 257u);
    EXPECT_EQ(list.selected, 100);
}

TEST(PortList, OnlyComOneTo255IsAPortNumber) {
    // The whole name must match: a leading zero, lower case, a trailing letter or a number out of
    // range gives 0, the same answer as for no port.
    const std::pair<const char*, int> cases[] = {{"COM1", 1},  {"COM10", 10}, {"COM255", 255}, {"COM0", 0},
                                                 {"COM256", 0}, {"COM03", 0},  {"COM", 0},      {"com3", 0},
                                                 {"LPT1", 0},  {"COM1a", 0},  {"None !", 0},   {"", 0}};
    for (const auto& [name, n] : cases) EXPECT_EQ(comNumberOfPortName(name), n) << name;
}

// COM9 names a device that is not there.
class ProbeOverPty : public test::EmulatedLinkTest {
protected:
    ProbeOverPty() : EmulatedLinkTest(std::make_unique<SystemLinkClock>()) {}

    void SetUp() override {
        // Nothing is created at this path in the temporary folder, so opening COM9 fails. The
        // entry goes in before the base SetUp() runs.
        morePorts[9] = dir.file("unplugged");
        EmulatedLinkTest::SetUp();
    }

    testsupport::TempDir dir;
};

TEST_F(ProbeOverPty, FindsOnlyAnInstrumentAnsweringOneSample) {
    enum class Setup { Answering, Silent, AnsweringEightMore, Busy };
    struct Case {
        const char* what;
        const char* name;
        Setup setup;
        bool found;
        const char* sent;   // what the instrument received
    };
    // The request is the same whether or not the instrument answers, and is sent once. Where the
    // port cannot be opened, or the name is no port name, the instrument receives nothing. An
    // answer that is too long counts as no instrument, just as silence does.
    const Case cases[] = {
        {"answering", "COM7", Setup::Answering, true, "0\r10738087\r1\r0\r"},
        {"silent", "COM7", Setup::Silent, false, "0\r10738087\r1\r0\r"},
        {"answering 12 bytes", "COM7", Setup::AnsweringEightMore, false, "0\r10738087\r1\r0\r"},
        {"held by another program", "COM7", Setup::Busy, false, ""},
        {"device gone", "COM9", Setup::Answering, false, ""},
        {"not a port name", "LPT1", Setup::Answering, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, because received() is compared with this case's request alone.
        emulator->clearLog();
        // Busy is not a fault of the emulator: it maps to None, and the test holds the port open
        // itself.
        emulator->setFault(c.setup == Setup::Silent               ? dizuvoz::Fault::Silent
                           : c.setup == Setup::AnsweringEightMore ? dizuvoz::Fault::Long
                                                                  : dizuvoz::Fault::None);
        // Declared outside the if, so that it still holds the port while ProbePort runs; it goes
        // at the end of the case.
        platform::SerialPort holder;
        if (c.setup == Setup::Busy) holder.open(emulator->slavePath(), {});
        messages.messages.clear();

        // Whatever the result, the probe shows no message and leaves the port closed with ComOpen
        // false, so that a search can go on to the next port.
        EXPECT_EQ(ProbePort(*link, *port, *vars, *catalogue, c.name), c.found);
        EXPECT_EQ(emulator->received(), c.sent);
        EXPECT_TRUE(messages.messages.empty()) << ::testing::PrintToString(messages.texts());
        EXPECT_FALSE(vars->ComOpen);
        EXPECT_FALSE(port->isOpen());
    }
}

// Devices that hold the line: one sends without pause, one takes no data and its queue is
// full. Neither is taken for the instrument, and neither holds the search up.
TEST_F(ProbeOverPty, DevicesHoldingTheLineAreNotFoundAndReleaseThePort) {
    platform::PseudoTerminal flooding, deaf;
    // Atomic, as this thread writes it while the sender reads it.
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop) {
            try {
                // The 50 ms limit brings the loop back to look at stop even when nobody reads the
                // queue. The exception has to be caught inside the thread, where an escaping one
                // would end the process.
                flooding.writeAll(std::string(64, 'x'), 50ms);
            } catch (const platform::SerialError&) {
                // The port's queue is full until the probe reads it: keep trying.
            }
        }
    });
    {
        // Fills the deaf device's queue the way an earlier writer would.
        const int fd = ::open(deaf.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        const std::string chunk(1024, 'q');
        // Because of O_NONBLOCK, write returns -1 once the queue is full and the loop ends; a
        // blocking write would wait there for a reader that never comes.
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        ::close(fd);
    }
    platform::PortCatalogue both({{3, flooding.slavePath()}, {4, deaf.slavePath()}},
                                 platform::CatalogueSources{false, false, "/nonexistent"});
    // A port and link of its own, since this test's COM3 and COM4 are known to the local catalogue
    // and not to the fixture's.
    SerialInstrumentPort ownPort(both);
    InstrumentLink ownLink(*vars, ownPort, *clock);
    ownLink.setView(&view);

    EXPECT_FALSE(ProbePort(ownLink, ownPort, *vars, both, "COM3"));
    EXPECT_FALSE(ProbePort(ownLink, ownPort, *vars, both, "COM4"));
    // The sender uses flooding and stop by reference, so it must be joined before they go out of
    // scope.
    stop = true;
    sender.join();
    EXPECT_TRUE(messages.messages.empty()) << ::testing::PrintToString(messages.texts());
    EXPECT_FALSE(ownPort.isOpen());
    // Zero means no access error: both devices can be opened again after the probes.
    EXPECT_EQ(platform::portAccessError(flooding.slavePath()), 0);
    EXPECT_EQ(platform::portAccessError(deaf.slavePath()), 0);
}

// In a child process as an ordinary user, so that the file mode stops it even when the
// suite runs as root.
TEST_F(ProbeOverPty, APortTheUserMayNotOpenIsReportedWithTheDialoutHint) {
    // In this style the child runs the test binary afresh up to the EXPECT_EXIT, so it has its own
    // fixture and emulator instead of a fork of a process with running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Comes before the child gives up root, as changing the mode takes the file's owner or root.
    ASSERT_EQ(::chmod(emulator->slavePath().c_str(), 0), 0);
    // The group is changed before the user, because after setuid the process may no longer change
    // its group. The exit code carries the result to the parent: 2 when root could not be given
    // up, 1 when a condition failed, 0 when the port was not found, one message named COM7 and
    // dialout, and nothing was sent.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
            const bool found = ProbePort(*link, *port, *vars, *catalogue, "COM7");
            const auto texts = messages.texts();
            const bool reported = texts.size() == 1 && texts[0].find("COM7") != std::string::npos &&
                                  texts[0].find("dialout") != std::string::npos;
            std::_Exit(!found && reported && emulator->received().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PortPresence, TheConfiguredNumberMustBeListedNow) {
    testsupport::TempDir dir;
    const std::string linkPath = dir.file("ttyDIZU");
    platform::PortCatalogue catalogue({{7, linkPath}}, platform::CatalogueSources{false, false, "/nonexistent"});
    // The number is configured, but its path does not exist yet, so the port is not present.
    EXPECT_FALSE(portPresent(catalogue, 7));

    platform::PseudoTerminal device;
    device.linkTo(linkPath);
    // The same catalogue object now finds the port: presence is looked up at each call, not
    // remembered from the first.
    EXPECT_TRUE(portPresent(catalogue, 7));
    EXPECT_FALSE(portPresent(catalogue, 0));

    platform::PortCatalogue tenOnly({{10, linkPath}}, platform::CatalogueSources{false, false, "/nonexistent"});
    EXPECT_TRUE(portPresent(tenOnly, 10));
    // Numbers are compared whole, so COM10 does not stand in for COM1.
    EXPECT_FALSE(portPresent(tenOnly, 1));
}

}  // namespace
}  // namespace analyser
