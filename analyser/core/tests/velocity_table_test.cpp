/*
 * Tests how the velocity table is loaded from its file, replaced by the built-in rows and saved
 * again. Each test sets up the shared vars and, where needed, a file in the test directory, then
 * compares cells as text, since factors are kept as typed and not as numbers. The separator is set
 * first wherever a factor's text is compared, because the built-in factors are formatted with it.
 */
#include "analyser/core/velocity_table.h"

#include <gtest/gtest.h>

#include "analyser/core/tests/settings_file_test_support.h"

namespace analyser {
namespace {

class VelocityTableTest : public test::DataFileTest {};

TEST_F(VelocityTableTest, WithoutAFileTheBuiltInTableInTheLocaleSeparator) {
    vars->DecimalChar = ",";
    const VelocityTable table = loadVelocityTable(*vars);
    EXPECT_EQ(table[1].factor, "0,66");
    EXPECT_EQ(table[1].note, "RG 58, 122, 174, 213, 214, 217, 218, 219, 8");
    EXPECT_EQ(table[2].factor, "0,80");
    EXPECT_EQ(table[15].note, "H-155");
    EXPECT_EQ(table[16].factor, "");
    // Falling back to the built-in table must not create the file.
    EXPECT_TRUE(fileNames().empty());
}

TEST_F(VelocityTableTest, QuantityDecidesWhetherTheFileCounts) {
    vars->DecimalChar = ".";
    // The name is spelt in another case than kVelocityFileName, so this also covers the lookup
    // without regard to case. Quantity=0 wins over the Value 1 that is present.
    writeFile("divo_velocity.INI", "[Velocity Factor]\nQuantity=0\nValue 1=0.5\n");
    EXPECT_EQ(loadVelocityTable(*vars)[1].factor, "0.66");

    // Quantity=3 does not limit the rows: it only switches the file on, and row 20 is still read.
    writeFile("divo_velocity.INI", "[velocity factor]\nQuantity=3\nValue 1=0.5\nDescription 20=last\n");
    const VelocityTable table = loadVelocityTable(*vars);
    EXPECT_EQ(table[1].factor, "0.5");
    EXPECT_EQ(table[1].note, "");
    EXPECT_EQ(table[2].factor, "");       // the file, not the built-in table, fills all 20 rows
    EXPECT_EQ(table[20].note, "last");
}

TEST_F(VelocityTableTest, SaveWritesAllTwentyRowsAndReadsBack) {
    vars->DecimalChar = ".";
    VelocityTable table = builtInVelocityTable(*vars);
    // Row 16 is the first one the built-in table leaves empty.
    table[16] = {"0.99", "Mine"};
    ASSERT_TRUE(saveVelocityTable(*vars, table));
    const std::string text = readFile(kVelocityFileName);
    EXPECT_NE(text.find("Quantity=20\n"), std::string::npos);
    EXPECT_NE(text.find("Value 20=\n"), std::string::npos);
    EXPECT_NE(text.find("Description 16=Mine\n"), std::string::npos);
    const VelocityTable back = loadVelocityTable(*vars);
    for (int row = 1; row <= kVelocityRows; ++row) {
        EXPECT_EQ(back[row].factor, table[row].factor) << row;
        EXPECT_EQ(back[row].note, table[row].note) << row;
    }
}

TEST_F(VelocityTableTest, AFailedSaveIsReported) {
    std::filesystem::create_directory(dir / kVelocityFileName);   // unwritable for root too
    EXPECT_FALSE(saveVelocityTable(*vars, builtInVelocityTable(*vars)));
    // An assertion and not an expectation, because the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Impossible d'écrire dans " + pathOf(kVelocityFileName));
}

}  // namespace
}  // namespace analyser
