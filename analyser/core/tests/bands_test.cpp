/*
 * Checks that the band table is filled from built-in texts, that keys in the ini file override
 * them, and that a saved table reads back the same. BandTable is indexed by column first, then
 * row. DecimalChar is set before each LoadBands because it decides the separator of the built-in
 * texts.
 */
#include "analyser/core/bands.h"

#include <gtest/gtest.h>

#include <set>

#include "analyser/core/tests/settings_file_test_support.h"

namespace analyser {
namespace {

class BandsTest : public test::DataFileTest {};

TEST_F(BandsTest, NoFileGivesTheBuiltInTextsWithTheLocaleSeparator) {
    vars->DecimalChar = ".";
    LoadBands(*vars);
    EXPECT_EQ(vars->BandTable[BandStart][7], "17.95");
    EXPECT_EQ(vars->BandTable[BandStop][7], "18.3");
    EXPECT_EQ(vars->BandTable[BandMarker1][7], "18.068");
    EXPECT_EQ(vars->BandTable[BandMarker2][7], "18.168");
    EXPECT_EQ(vars->BandTable[BandStop][1], "2");
    EXPECT_EQ(vars->BandTable[BandStart][16], "2400");
    EXPECT_EQ(vars->BandTable[BandMarker2][19], "98");
    // Rows 0 and 20 lie outside the band rows 1 to 19 and stay empty.
    for (int column = 0; column < BandColumnCount; ++column) {
        EXPECT_EQ(vars->BandTable[column][0], "");
        EXPECT_EQ(vars->BandTable[column][20], "");
    }
    EXPECT_TRUE(fileNames().empty());

    // Loading again over a filled table rewrites the texts with the new separator; a whole number
    // such as "2" has none to change.
    vars->DecimalChar = ",";
    LoadBands(*vars);
    EXPECT_EQ(vars->BandTable[BandMarker1][1], "1,81");
    EXPECT_EQ(vars->BandTable[BandStop][1], "2");
}

TEST_F(BandsTest, HandWrittenKeysAreTakenUnchanged) {
    vars->DecimalChar = ".";
    // The keys differ from the saved spelling in case and spacing. "17m Begin" names no column, so
    // that row keeps its built-in start.
    writeFile("DIVO_BANDS.ini",
              "[bands]\n"
              " 160M START = 1,8 \n"
              "personal 1 m2=99.5\n"
              "Personal 3 Stop=\n"
              "17m Begin=1\n");
    LoadBands(*vars);
    EXPECT_EQ(vars->BandTable[BandStart][1], "1,8");
    EXPECT_EQ(vars->BandTable[BandMarker2][17], "99.5");
    // A key with nothing after the equals sign gives an empty text.
    EXPECT_EQ(vars->BandTable[BandStop][19], "");
    EXPECT_EQ(vars->BandTable[BandStart][7], "17.95");
}

TEST_F(BandsTest, SaveWritesThe76KeysAndReadsBack) {
    vars->DecimalChar = ".";
    LoadBands(*vars);
    vars->BandTable[BandMarker1][17] = "100,7";
    vars->BandTable[BandStart][5] = "10.1";
    ASSERT_TRUE(saveBands(*vars));

    const std::string text = readFile(kBandsFileName);
    std::set<std::string> keys;
    for (int row = kFirstBandRow; row <= kLastBandRow; ++row)
        for (int column = 0; column < BandColumnCount; ++column) {
            keys.insert(bandKey(row, column));
            EXPECT_NE(text.find(bandKey(row, column) + "=" + vars->BandTable[column][row]), std::string::npos);
        }
    // 19 rows of 4 columns make 76; two cells sharing a key would shrink the set.
    EXPECT_EQ(keys.size(), 76u);
    EXPECT_TRUE(keys.count("160m Start"));
    EXPECT_TRUE(keys.count("Personal 3 M2"));

    auto again = std::make_unique<Variables>();
    again->AppDir = vars->AppDir;
    // The other separator shows that stored texts are not converted: "100,7" and "10.1" both come
    // back as saved.
    again->DecimalChar = ",";
    LoadBands(*again);
    for (int row = kFirstBandRow; row <= kLastBandRow; ++row)
        for (int column = 0; column < BandColumnCount; ++column)
            EXPECT_EQ(again->BandTable[column][row], vars->BandTable[column][row]);
}

}  // namespace
}  // namespace analyser
