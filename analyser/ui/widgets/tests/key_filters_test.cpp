/*
 * Checks the key filters at two levels: the plain functions through a table of characters, then
 * the hook through simulated typing into real edits. The typing tests show that the separator is
 * replaced, that unwanted characters vanish and that the limit leaves text set by the program
 * alone.
 */
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "analyser/ui/widgets/key_filters.h"
#include "testing/qt_application.h"

using namespace analyser::ui;

namespace {

TEST(KeyFilters, KeepOnlyTheirCharacters) {
    testsupport::testApplication();
    // Each row holds the key, the separator, and the result expected from each of the three
    // filters.
    struct Case { char key; char dec; char chiffre; char point; char rl; };
    const Case cases[] = {
        {'5', '.', '5', '5', '5'},
        {'\b', '.', '\b', '\b', '\b'},
        {'.', '.', '\0', '.', '.'},
        {'.', ',', '\0', ',', ','},
        {',', ',', '\0', '\0', '\0'},
        {'-', '.', '\0', '\0', '-'},
        {'a', '.', '\0', '\0', '\0'},
        {' ', '.', '\0', '\0', '\0'},
        {'e', '.', '\0', '\0', '\0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CtrlChiffre(c.key), c.chiffre) << c.key;
        EXPECT_EQ(CtrlChiffrePoint(c.key, c.dec), c.point) << c.key << c.dec;
        EXPECT_EQ(CtrlDecalageRL(c.key, c.dec), c.rl) << c.key << c.dec;
    }
}

TEST(KeyFilters, TypingIntoEditsGoesThroughTheFilter) {
    testsupport::testApplication();
    // Declared before the edits, so it is destroyed after them and the hooks they own, which keep
    // a pointer to it.
    std::string decimal = ",";
    QLineEdit freq, offset, samples;
    new KeyFilterHook(&freq, KeyFilter::CtrlChiffrePoint, &decimal);
    new KeyFilterHook(&offset, KeyFilter::CtrlDecalageRL, &decimal);
    new KeyFilterHook(&samples, KeyFilter::CtrlChiffre, &decimal);

    // The "." becomes ","; the "a" and the typed "," are discarded, since the filter accepts only
    // "." as the separator key.
    QTest::keyClicks(&freq, "14.a,2");
    EXPECT_EQ(freq.text(), "14,2");

    QTest::keyClicks(&samples, "5x0.0");
    EXPECT_EQ(samples.text(), "500");
    QTest::keyClick(&samples, Qt::Key_Backspace);
    EXPECT_EQ(samples.text(), "50");

    offset.setText("12");
    QTest::keyClicks(&offset, "-3.5");
    EXPECT_EQ(offset.text(), "-3,5");  // the minus emptied the edit first

    // The hooks read the string at each key, so the existing ones follow this change.
    decimal = ".";
    freq.clear();
    QTest::keyClicks(&freq, "0.1");
    EXPECT_EQ(freq.text(), "0.1");
}

// A typing limit stops typed characters only: a longer text the program puts in stays
// whole, can be shortened, and a selection can still be typed over.
TEST(KeyFilters, TypingLimitBindsTypedCharactersOnly) {
    testsupport::testApplication();
    std::string decimal = ".";
    QLineEdit offset;
    new KeyFilterHook(&offset, KeyFilter::CtrlDecalageRL, &decimal, 5);
    // "-12.3" already fills the five places, so "4" and "5" are dropped.
    QTest::keyClicks(&offset, "-12.345");
    EXPECT_EQ(offset.text(), "-12.3");

    offset.setText("-3.36999988555908");
    EXPECT_EQ(offset.text(), "-3.36999988555908");
    offset.end(false);
    QTest::keyClicks(&offset, "7");
    EXPECT_EQ(offset.text(), "-3.36999988555908");
    // Backspace passes before the limit is checked, so a text over the limit can still be
    // shortened.
    QTest::keyClick(&offset, Qt::Key_Backspace);
    EXPECT_EQ(offset.text(), "-3.3699998855590");

    offset.setText("1.25");
    offset.selectAll();
    // The "2" replaces the four selected characters: 4 - 4 leaves 0, below the limit.
    QTest::keyClicks(&offset, "2.5");
    EXPECT_EQ(offset.text(), "2.5");
    QTest::keyClicks(&offset, "-1.75");
    EXPECT_EQ(offset.text(), "-1.75") << "the minus empties the edit first";
}

}  // namespace
