/*
 * Checks which COM keys and device paths count as map entries, and how a map is read from and
 * written to stored settings. The first test fixes the rule on single keys and paths. The other
 * two apply it to whole groups: reading skips entries that break it, and writing stores only valid
 * ones.
 */
#include "platform/serial/com_map.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ComMap, KeysAndPathsFollowOneRule) {
    const std::pair<const char*, std::optional<int>> keys[] = {
        {"COM1", 1},           {"com7", 7},           {"Com255", 255},       {"COM03", 3},
        {"COM0", std::nullopt}, {"COM256", std::nullopt}, {"COM1000", std::nullopt}, {"COM", std::nullopt},
        {"COM-1", std::nullopt}, {"COM+1", std::nullopt}, {"COM 1", std::nullopt}, {"COMx", std::nullopt},
        {"LPT1", std::nullopt}, {"CON1", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [key, number] : keys) EXPECT_EQ(ComNumberOfKey(key), number) << key;
    EXPECT_EQ(ComMapKey(12), "COM12");

    // The explicit length 10 keeps the NUL inside the string. The last two paths sit on the length
    // limit: exactly kMaxComMapPathLength characters pass, one more is refused.
    const std::pair<std::string, bool> paths[] = {
        {"/dev/ttyUSB0", true},
        {"/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0", true},
        {"dev/ttyUSB0", false},
        {"./ttyUSB0", false},
        {"", false},
        {"/dev/tty\nUSB0", false},
        {"/dev/tty\tUSB0", false},
        {std::string("/dev/tty\0x", 10), false},
        {"/" + std::string(kMaxComMapPathLength - 1, 'a'), true},
        {"/" + std::string(kMaxComMapPathLength, 'a'), false},
    };
    for (const auto& [path, accepted] : paths) EXPECT_EQ(IsComMapPath(path), accepted) << path;
}

TEST(ComMap, ReadingIgnoresWhatBreaksTheRule) {
    // COM7 and com7 are the same number, and the later entry wins.
    const SettingEntries stored = {
        {"COM3", "/dev/ttyUSB0"}, {"COM0", "/dev/ttyS9"},  {"COM999", "/dev/ttyS8"}, {"COMx", "/dev/ttyS7"},
        {"COM4", "ttyUSB1"},      {"COM5", ""},            {"Other", "/dev/ttyS1"},   {"com6", "/dev/ttyACM0"},
        {"COM7", "/dev/a"},       {"com7", "/dev/b"},
    };
    EXPECT_EQ(ParseComMap(stored), (ComMap{{3, "/dev/ttyUSB0"}, {6, "/dev/ttyACM0"}, {7, "/dev/b"}}));
}

// Writing a map replaces the map entries of a group and leaves the rest alone.
TEST(ComMap, WritingReplacesOnlyMapEntries) {
    // COM4 is overwritten in place, so it needs no removal. com3 and COM03 must go, or they would
    // read back as number 3 beside the new COM3. COMx and Other are not map keys and stay.
    const std::vector<std::string> stored = {"COM1", "com3", "COM4", "COMx", "Other", "COM03"};
    const ComMap map{{3, "/dev/ttyUSB0"}, {4, "/dev/ttyACM0"}, {9, "relative/path"}, {300, "/dev/ttyS1"}};
    const ComMapEdit edit = ComMapEditFor(stored, map);
    EXPECT_EQ(edit.remove, (std::vector<std::string>{"COM1", "com3", "COM03"}));
    EXPECT_EQ(edit.write, (SettingEntries{{"COM3", "/dev/ttyUSB0"}, {"COM4", "/dev/ttyACM0"}}));

    // What is written reads back as the map's valid entries.
    EXPECT_EQ(ParseComMap(edit.write), (ComMap{{3, "/dev/ttyUSB0"}, {4, "/dev/ttyACM0"}}));
}
