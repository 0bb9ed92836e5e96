#include "platform/serial/port_catalogue.h"
#include "platform/serial/pseudo_terminal.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using platform::CatalogueSources;
using platform::ComMap;
using platform::PortCatalogue;
using platform::PseudoTerminal;

namespace {

class PortCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        byId = dir + "/by-id";
        ::mkdir(byId.c_str(), 0700);
        for (const char* name : {"emuA", "emuB", "emuC"}) {
            ptys.push_back(std::make_unique<PseudoTerminal>());
            ptys.back()->linkTo(dir + "/" + name);
        }
        sources.systemPorts = false;
        sources.byIdDirectory = byId;
    }
    void TearDown() override {
        ::unsetenv("EXTRA_SERIAL_PORTS");
        ptys.clear();
    }
    std::string path(const char* name) const { return dir + "/" + name; }
    void setExtra(const std::string& list) { ::setenv("EXTRA_SERIAL_PORTS", list.c_str(), 1); }

    testsupport::TempDir folder{"catalogue"};
    const std::string dir = folder.path();
    std::string byId;
    std::vector<std::unique_ptr<PseudoTerminal>> ptys;
    CatalogueSources sources;
};

std::string numberOf(const PortCatalogue& c, const std::string& devicePath) {
    for (const auto& e : c.entries())
        if (e.devicePath == devicePath) return e.name;
    return "(not listed)";
}

}  // namespace

TEST_F(PortCatalogueTest, ExtraPathsAreListedOnceEachAndOnlyWhenTheyAreDevices) {
    // /dev/null is a character device but no terminal (told apart through sysfs).
    const bool sysfs = ::access("/sys/dev/char", F_OK) == 0;
    setExtra(path("emuA") + "::" + path("missing") + ":/etc/hostname:" + path("emuB") + ":" +
             ptys[0]->slavePath() + (sysfs ? ":/dev/null" : ""));
    PortCatalogue catalogue({}, sources);
    ASSERT_EQ(catalogue.entries().size(), 2u);
    const auto& first = catalogue.entries()[0];
    const auto& second = catalogue.entries()[1];
    EXPECT_EQ(first.comNumber, 1);
    EXPECT_EQ(second.comNumber, 2);
    EXPECT_EQ(first.name, "COM1");
    EXPECT_EQ(first.kind, "VCP");
    EXPECT_EQ(first.listText(), "COM1  " + first.devicePath);
    EXPECT_NE(first.devicePath, second.devicePath);
    for (const auto& e : catalogue.entries())
        EXPECT_TRUE(e.devicePath == path("emuA") || e.devicePath == path("emuB")) << e.devicePath;
    EXPECT_EQ(catalogue.devicePathFor(2), second.devicePath);
    EXPECT_EQ(catalogue.devicePathFor(3), "");
    EXPECT_EQ(catalogue.find(3), nullptr);

    ::unsetenv("EXTRA_SERIAL_PORTS");
    catalogue.rescan();
    EXPECT_TRUE(catalogue.entries().empty());
}

// The map keeps absolute paths only: a relative extra path would name another file from
// another working folder.
TEST_F(PortCatalogueTest, RelativeExtraPathIsListedAbsolute) {
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    setExtra("emuA");
    PortCatalogue catalogue({}, sources);
    ASSERT_EQ(::chdir(previous), 0);
    std::free(previous);
    ASSERT_EQ(catalogue.entries().size(), 1u);
    EXPECT_EQ(catalogue.entries()[0].devicePath, path("emuA"));
}

TEST_F(PortCatalogueTest, MapEntriesWinAndReserveTheirNumbers) {
    setExtra(path("emuA") + ":" + path("emuB"));
    ComMap map{{1, path("unplugged")}, {5, path("emuC")}, {7, ptys[1]->slavePath()}, {300, path("emuA")}};
    PortCatalogue catalogue(map, sources);
    // emuC is listed only through the map; emuB is reached through its pts path in the map.
    EXPECT_EQ(numberOf(catalogue, path("emuC")), "COM5");
    EXPECT_EQ(numberOf(catalogue, ptys[1]->slavePath()), "COM7");
    EXPECT_EQ(numberOf(catalogue, path("emuA")), "COM2");  // COM1 stays reserved
    EXPECT_EQ(numberOf(catalogue, path("emuB")), "(not listed)");
    EXPECT_EQ(catalogue.entries().size(), 3u);
    EXPECT_EQ(catalogue.find(1), nullptr);
    EXPECT_EQ(catalogue.devicePathFor(1), path("unplugged"));
    EXPECT_EQ(catalogue.comMap(), map);
}

TEST_F(PortCatalogueTest, RememberedChoiceKeepsItsNumberWhenOthersAppear) {
    setExtra(path("emuB"));
    PortCatalogue first({}, sources);
    ASSERT_EQ(first.entries().size(), 1u);
    EXPECT_EQ(first.entries()[0].name, "COM1");
    first.remember(first.entries()[0]);
    EXPECT_EQ(first.comMap(), (ComMap{{1, path("emuB")}}));

    // A device that sorts earlier shows up later: emuB keeps COM1.
    setExtra(ptys[0]->slavePath() + ":" + path("emuB") + ":" + path("emuA"));
    PortCatalogue second(first.comMap(), sources);
    EXPECT_EQ(numberOf(second, path("emuB")), "COM1");
    EXPECT_EQ(second.entries().size(), 2u);  // pts path and emuA are the same device
    EXPECT_EQ(second.entries()[1].name, "COM2");

    // Remembering the same device under another number drops the old number.
    platform::CatalogueEntry moved = second.entries()[0];
    moved.comNumber = 4;
    moved.name = "COM4";
    second.remember(moved);
    EXPECT_EQ(second.comMap(), (ComMap{{4, path("emuB")}}));
}

TEST_F(PortCatalogueTest, ChoosingDropsTheNumbersOfDevicesThatLeft) {
    setExtra(path("emuB"));
    PortCatalogue catalogue({{1, path("unplugged")}, {2, path("emuA")}, {3, path("gone-too")}}, sources);
    ASSERT_EQ(numberOf(catalogue, path("emuB")), "COM4");
    catalogue.remember(*catalogue.find(4));
    // emuA is still there and keeps its number; the absent ones give theirs back.
    EXPECT_EQ(catalogue.comMap(), (ComMap{{2, path("emuA")}, {4, path("emuB")}}));
}

// Adapters come and go; with six port buttons, every new one must get one of six numbers.
TEST_F(PortCatalogueTest, NewAdapterCanAlwaysBeChosenFromTheOfferedNumbers) {
    constexpr int offered = 6;
    ComMap saved;
    for (int i = 0; i < 8; ++i) {  // plugged in, chosen, unplugged, one after another
        PseudoTerminal adapter;
        adapter.linkTo(path("adapter") + std::to_string(i));
        setExtra(adapter.linkPath());
        PortCatalogue catalogue(saved, sources, offered);
        ASSERT_EQ(catalogue.entries().size(), 1u) << i;
        EXPECT_LE(catalogue.entries()[0].comNumber, offered) << i;
        catalogue.remember(catalogue.entries()[0]);
        saved = catalogue.comMap();
        EXPECT_EQ(saved.size(), 1u) << i;
    }

    // Six plugged in at once and each chosen: the map keeps all six; then all leave and
    // a seventh comes. The number of an absent device is given back, the lowest first.
    std::vector<std::unique_ptr<PseudoTerminal>> six;
    std::string list;
    for (int i = 0; i < offered; ++i) {
        six.push_back(std::make_unique<PseudoTerminal>());
        six.back()->linkTo(path("six") + std::to_string(i));
        list += (i ? ":" : "") + six.back()->linkPath();
    }
    setExtra(list);
    PortCatalogue all({}, sources, offered);
    ASSERT_EQ(all.entries().size(), 6u);
    for (const auto& e : all.entries()) all.remember(e);
    ASSERT_EQ(all.comMap().size(), 6u);
    six.clear();
    setExtra(path("emuC"));
    PortCatalogue seventh(all.comMap(), sources, offered);
    EXPECT_EQ(numberOf(seventh, path("emuC")), "COM1");
    EXPECT_EQ(seventh.devicePathFor(1), path("emuC"));
    // A program that offers every number keeps the absent devices' numbers.
    PortCatalogue wide(all.comMap(), sources);
    EXPECT_EQ(numberOf(wide, path("emuC")), "COM7");
}

TEST_F(PortCatalogueTest, StableByIdPathIsPreferred) {
    std::string stable = byId + "/usb-FTDI_FT232R_A50285BI-if00-port0";
    ASSERT_EQ(::symlink(ptys[2]->slavePath().c_str(), stable.c_str()), 0);
    setExtra(path("emuC"));
    PortCatalogue catalogue({}, sources);
    ASSERT_EQ(catalogue.entries().size(), 1u);
    EXPECT_EQ(catalogue.entries()[0].devicePath, stable);
}

TEST_F(PortCatalogueTest, HardwarePortTakesItsOwnNumberWhenFree) {
    // Device nodes named like the machine's serial ports; needs the right to create them,
    // else the machine's own /dev/ttyS0 is used.
    std::string s3 = path("ttyS3"), s0 = path("ttyS0"), s1 = path("ttyS1"), usb = path("ttyUSB0");
    // Pseudo-terminal device numbers: terminals by their major number on any machine.
    bool made = ::mknod(s3.c_str(), S_IFCHR | 0600, makedev(136, 1003)) == 0 &&
                ::mknod(s0.c_str(), S_IFCHR | 0600, makedev(136, 1000)) == 0 &&
                ::mknod(s1.c_str(), S_IFCHR | 0600, makedev(136, 1001)) == 0 &&
                ::mknod(usb.c_str(), S_IFCHR | 0600, makedev(136, 1010)) == 0;
    if (!made) {
        struct stat st {};
        if (::stat("/dev/ttyS0", &st) != 0 || !S_ISCHR(st.st_mode))
            GTEST_SKIP() << "cannot create device nodes and the machine has no ttyS0";
        setExtra("/dev/ttyS0:" + path("emuA"));
        PortCatalogue catalogue({}, sources);
        EXPECT_EQ(numberOf(catalogue, "/dev/ttyS0"), "COM1");
        EXPECT_EQ(catalogue.find(1)->kind, "Serial");
        PortCatalogue taken({{1, path("emuA")}}, sources);
        EXPECT_EQ(numberOf(taken, "/dev/ttyS0"), "COM2");
        return;
    }
    setExtra(usb + ":" + s3 + ":" + path("emuA") + ":" + s0 + ":" + s1);
    PortCatalogue catalogue({{1, path("emuB")}}, sources);
    EXPECT_EQ(numberOf(catalogue, s3), "COM4");
    EXPECT_EQ(numberOf(catalogue, s1), "COM2");    // its own number, not taken by ttyS0
    EXPECT_EQ(numberOf(catalogue, s0), "COM3");    // COM1 is mapped: lowest free
    // The rest in the order of their device paths: /dev/pts/N before /tmp/...
    EXPECT_EQ(numberOf(catalogue, path("emuA")), "COM5");
    EXPECT_EQ(numberOf(catalogue, usb), "COM6");
    EXPECT_EQ(catalogue.find(4)->kind, "Serial");
    EXPECT_EQ(catalogue.find(6)->kind, "VCP");
    std::vector<int> numbers;
    for (const auto& e : catalogue.entries()) numbers.push_back(e.comNumber);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}
