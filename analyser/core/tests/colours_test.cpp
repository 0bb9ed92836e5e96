/*
 * Checks how the colour table, indexed by item and then by output target, is filled from the
 * colours file and written back to it. A load starts from built-in values and lets each readable
 * number in the file replace just its own entry, so a bad or missing line costs one colour and not
 * the table. A save writes the whole table, one section per target, as signed decimal numbers. The
 * tests work in the fixture's folder and share its vars and captured messages, and reading never
 * needs the file to exist.
 */
#include "analyser/core/colours.h"

#include <gtest/gtest.h>

#include "analyser/core/tests/settings_file_test_support.h"
#include "platform/settings/ini_file.h"

namespace analyser {
namespace {

class ColoursTest : public test::DataFileTest {};

TEST_F(ColoursTest, NoFileGivesTheBuiltInColoursOnEveryTarget) {
    loadColours(*vars);
    // One row serves all targets: the built-in colours depend on the item alone, so the loop below
    // compares every target with the same twelve values.
    const uint32_t expected[ColorItemCount] = {0x0000FF, 0x008000, 0xFF0000, 0xFF00FF, 0x808080, 0x808000,
                                               0xFFFFFF, 0x000000, 0x808080, 0x0000FF, 0x008000, 0x00FF00};
    for (int item = 0; item < ColorItemCount; ++item)
        for (int target = 0; target < ColorTargetCount; ++target)
            EXPECT_EQ(vars->Colors[item][target], expected[item]) << item << "/" << target;
    EXPECT_TRUE(fileNames().empty()) << "reading never creates the file";

    // The colour window's first OK then writes the defaults, every key in decimal.
    ASSERT_TRUE(saveColours(*vars));
    // The file is read back with the plain ini reader, not loadColours, so a default filled in by
    // the loader cannot hide a missing key. The count rules out extra keys, and the "?" fallback
    // makes an absent one differ from any number.
    const platform::IniFile written(pathOf(kColoursFileName));
    for (int target = 0; target < ColorTargetCount; ++target) {
        EXPECT_EQ(written.keyNames(kColourSections[target]).size(), std::size_t(ColorItemCount));
        for (int item = 0; item < ColorItemCount; ++item)
            EXPECT_EQ(written.readString(kColourSections[target], kColourKeys[item], "?"), std::to_string(expected[item]));
    }
}

TEST_F(ColoursTest, HandWrittenValuesOverrideOnlyTheirEntry) {
    // The printer section mixes good and bad values. Blanks inside the brackets and around the
    // equals sign do not matter, and both 0x and $ introduce hexadecimal.
    writeFile("divo_colors.INI",
              "[ color prn ]\n"
              " frame = 255 \n"
              "SWR MINI=0x00FF00\n"
              "Ohms=$FF0000\n"
              "Z=green\n"
              "Rs=\n"
              "Xs=99999999999\n"
              "M1=4294967295\n"
              "M2=-$10\n"
              "Phase=0XFFFFFFFF\n"
              "Bottom=0x100000000\n"
              "[Color SCR]\n"
              "Bottom=-1\n"
              "[Color Elsewhere]\n"
              "M1=1\n");
    loadColours(*vars);
    EXPECT_EQ(vars->Colors[ColorFrame][TargetPrinter], 255u);
    EXPECT_EQ(vars->Colors[ColorSwrMini][TargetPrinter], 0x00FF00u);
    EXPECT_EQ(vars->Colors[ColorOhms][TargetPrinter], 0xFF0000u);
    // A word, an empty value and a number too large for 32 bits are not colours, so these three
    // entries keep their defaults.
    EXPECT_EQ(vars->Colors[ColorZ][TargetPrinter], kDefaultColours[ColorZ]);
    EXPECT_EQ(vars->Colors[ColorRs][TargetPrinter], kDefaultColours[ColorRs]);
    EXPECT_EQ(vars->Colors[ColorXs][TargetPrinter], kDefaultColours[ColorXs]);
    EXPECT_EQ(vars->Colors[ColorM1][TargetPrinter], kDefaultColours[ColorM1]) << "decimal past the signed range";
    // A sign is accepted before hexadecimal too: -$10 is -16, stored as 2^32 - 16 = 0xFFFFFFF0.
    EXPECT_EQ(vars->Colors[ColorM2][TargetPrinter], 0xFFFFFFF0u);
    // Hexadecimal may use all 32 bits, where the same value in decimal is refused above.
    // 0x100000000 needs a 33rd bit, so Bottom falls back.
    EXPECT_EQ(vars->Colors[ColorPhase][TargetPrinter], 0xFFFFFFFFu);
    EXPECT_EQ(vars->Colors[ColorBottom][TargetPrinter], kDefaultColours[ColorBottom]);
    EXPECT_EQ(vars->Colors[ColorBottom][TargetScreen], 0xFFFFFFFFu);
    // Frame was set for the printer only, and the M1 in the unknown section reaches no target.
    EXPECT_EQ(vars->Colors[ColorFrame][TargetScreen], 0u);
    EXPECT_EQ(vars->Colors[ColorFrame][TargetImage], 0u);
    EXPECT_EQ(vars->Colors[ColorM1][TargetScreen], 255u);
}

TEST_F(ColoursTest, SaveWritesAll36KeysInOrderAndReadsBack) {
    // Every entry gets its own value, so swapped items or targets show up: the largest for target
    // 0 is 11 * 0x010203 = 0x0B1621, still below the 0x100000 that separates two targets.
    for (int item = 0; item < ColorItemCount; ++item)
        for (int target = 0; target < ColorTargetCount; ++target)
            vars->Colors[item][target] = static_cast<uint32_t>(item * 0x010203 + target * 0x100000);
    vars->Colors[ColorBottom][TargetPrinter] = 0x80000005u;   // a negative 32-bit value in the file
    ASSERT_TRUE(saveColours(*vars));

    const std::string text = readFile(kColoursFileName);
    // The search position only moves forward, so a section or key written out of order is not
    // found.
    std::size_t at = 0;
    for (int target = 0; target < ColorTargetCount; ++target) {
        const std::string section = std::string("[") + kColourSections[target] + "]";
        const std::size_t found = text.find(section, at);
        ASSERT_NE(found, std::string::npos) << section;
        at = found;
        for (int item = 0; item < ColorItemCount; ++item) {
            const std::string line = std::string(kColourKeys[item]) + "=" +
                                     std::to_string(static_cast<int32_t>(vars->Colors[item][target]));
            const std::size_t next = text.find(line, at);
            ASSERT_NE(next, std::string::npos) << line;
            at = next;
        }
    }
    EXPECT_NE(text.find("Bottom=-2147483643"), std::string::npos);

    // A fresh state that shares only the folder, so the colours compared can have come only from
    // the file.
    auto again = std::make_unique<Variables>();
    again->AppDir = vars->AppDir;
    loadColours(*again);
    for (int item = 0; item < ColorItemCount; ++item)
        for (int target = 0; target < ColorTargetCount; ++target)
            EXPECT_EQ(again->Colors[item][target], vars->Colors[item][target]);
}

TEST_F(ColoursTest, SaveFailureKeepsTheUnreadableFileAndSaysWhere) {
    // A folder under the file's name can be neither read nor replaced as a file, which makes the
    // save fail whatever the user's rights.
    std::filesystem::create_directory(dir / kColoursFileName);
    setDefaultColours(*vars);
    EXPECT_FALSE(saveColours(*vars));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Impossible d'écrire dans " + pathOf(kColoursFileName));
}

}  // namespace
}  // namespace analyser
