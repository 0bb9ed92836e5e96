/*
 * Pins down the exact bytes of the node command frames and the id texts that the parser takes or
 * refuses. The frame tests compare whole strings and then only the last byte for ids outside one
 * byte.
 */
#include "uploader/core/node_command.h"

#include <gtest/gtest.h>

using namespace uploader;

TEST(NodeCommand, Frames) {
    const std::string payload = "RST";
    // The sum covers only the three letters: 82+83+84 = 249, or F9.
    const char sum = static_cast<char>(('R' + 'S' + 'T') & 0xFF);
    EXPECT_EQ(NodeResetFrame(5), std::string(">>>\x05\x03") + payload + sum);
    EXPECT_EQ(NodeLoadFrame(5), std::string("+++++\x05"));
    // Only the low byte of the id is sent: 300 is 0x12C, so 2C.
    EXPECT_EQ(NodeLoadFrame(300).back(), '\x2C');
    EXPECT_EQ(NodeLoadFrame(-1).back(), '\xFF');
}

TEST(NodeCommand, ParsesIdsAndRefusesTheRest) {
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"5", 5},        {" 300 ", 300},  {"-1", -1},          {"+7", 7},  {"$1F", 31},
        {"", std::nullopt}, {"   ", std::nullopt}, {"abc", std::nullopt}, {"5x", std::nullopt},
        {"-", std::nullopt}, {"$", std::nullopt}, {"99999999999", std::nullopt}, {"1.5", std::nullopt},
        {"0x1F", 31},    {"0X1f", 31},    {" 0xff ", 255},     {"0", 0},   {"0x", std::nullopt},
        {"0x-1", std::nullopt}, {"0x1G", std::nullopt}, {"-0x1F", std::nullopt}, {"0x100000000", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseNodeId(text), expected) << text;
}
