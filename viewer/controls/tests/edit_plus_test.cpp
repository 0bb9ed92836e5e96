/*
 * Drives the edit controls through synthetic key events and direct calls, then checks the stored
 * text, the displayed text and the beep count. A bare TEditPlus is used where the key filter
 * itself is under test, and a THoxedit where the caption, focus, number conversion or length
 * limits matter. The last test calls the number helpers without any widget. Every widget test
 * calls testApplication() first, because Qt needs an application object before a QWidget is
 * constructed.
 */
#include "viewer/controls/edit_plus.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "testing/message_capture.h"
#include "testing/qt_application.h"
#include "viewer/controls/hoxedit.h"
#include "viewer/controls/number_text.h"

using namespace viewer;

namespace {

// The type is set before the starting text, and the keys then arrive one by one as key events, so
// they meet the filter with that text already in place. The beep count is read here because the
// edit is destroyed on return.
QString typeInto(TEditType type, const QString& start, const QString& keys, int* beeps = nullptr) {
    TEditPlus edit;
    edit.SetEditType(type);
    edit.setText(start);
    QTest::keyClicks(&edit, keys);
    if (beeps) *beeps = edit.BeepCount();
    return edit.text();
}

}  // namespace

// Each row gives the starting text, the keys, the text expected and the number of refused keys.
// For "12a,5" the letter is refused with one beep and the comma is stored as a point, giving
// "12.5". With "1.5" already present, a second separator is refused whether typed as a comma or a
// point.
TEST(EditPlus, KeysAreFilteredByEditType) {
    testsupport::testApplication();
    struct Case {
        TEditType type;
        const char* start;
        const char* keys;
        const char* text;
        int beeps;
    } cases[] = {
        {etKommaGetal, "", "12a,5", "12.5", 1},
        {etKommaGetal, "", ",", ".", 0},
        {etKommaGetal, "1.5", ".", "1.5", 1},
        {etKommaGetal, "1.5", ",", "1.5", 1},
        {etKommaGetal, "", "-3", "3", 1},
        {etNegKommaGetal, "", "-3,25", "-3.25", 0},
        {etNummer, "", "4x0.", "40", 2},
        {etNegNummer, "", "-40,", "-40", 1},
        {etTelefoon, "", "+31-6 12", "+31-612", 1},
        {etSoFinummer, "", "12345678901", "123456789", 0},   // limited to 9 by the THoxedit only
        {etNormaal, "", "a,b", "a,b", 0},
    };
    for (const Case& c : cases) {
        if (c.type == etSoFinummer) continue;
        int beeps = 0;
        EXPECT_EQ(typeInto(c.type, c.start, c.keys, &beeps), c.text) << c.keys;
        EXPECT_EQ(beeps, c.beeps) << c.keys;
    }
}

// Keys that edit rather than type pass every filter without a beep: Delete as X11
// reports it (with the DEL character) and Ctrl shortcuts as Qt Test sends them (with
// their letter).
TEST(EditPlus, DeleteAndShortcutsPassTheFilter) {
    testsupport::testApplication();
    for (TEditType type : {etKommaGetal, etNegKommaGetal, etNummer, etSoFinummer, etTelefoon}) {
        TEditPlus edit;
        edit.SetEditType(type);
        edit.setText("123");
        // setText leaves the cursor at the end, where Delete has nothing to remove. From position
        // 0 it takes the "1", so "123" becomes "23".
        edit.setCursorPosition(0);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(&edit, &del);
        EXPECT_EQ(edit.text(), "23") << type;
        // The selection proves that the shortcut reached the edit; an unchanged text alone would
        // also fit a swallowed key.
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);   // select all
        EXPECT_EQ(edit.selectedText(), "23") << type;
        EXPECT_EQ(edit.BeepCount(), 0) << type;
    }
}

// Only the first letter is raised, so "ab" becomes "Ab". The second half checks that a handler can
// veto a key by setting its reference to a null QChar: of "xyx" only "y" is stored, and both
// vetoed keys count as beeps.
TEST(EditPlus, FirstCharUpAndKeyPressHandlers) {
    testsupport::testApplication();
    TEditPlus edit;
    edit.SetFirstCharUp(true);
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(edit.text(), "Ab");

    TEditPlus filtered;
    filtered.OnKeyPress = [](QObject*, QChar& key) {
        if (key == 'x') key = QChar();
    };
    QTest::keyClicks(&filtered, "xyx");
    EXPECT_EQ(filtered.text(), "y");
    EXPECT_EQ(filtered.BeepCount(), 2);
}

TEST(Hoxedit, FrequencyEditShowsItsFormatWhileUnfocused) {
    testsupport::testApplication();
    QWidget window;
    window.resize(300, 100);
    THoxedit start(&window);
    start.setGeometry(8, 36, 130, 21);
    start.SetCaption("Start");
    start.SetColonAt(40);
    start.SetAlignment(taRightJustify);
    start.SetEditType(etKommaGetal);
    start.SetDisplayFormat("0.000");
    start.SetDisplaySuffix(" MHz");
    THoxedit other(&window);
    other.setGeometry(8, 63, 130, 21);
    window.show();
    window.activateWindow();
    // Qt gives keyboard focus only within the active window, so the focus waits below depend on
    // this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other.SetFocus();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return other.Edit()->hasFocus(); }));

    // The stored text stays the short "0.1"; the mask and the suffix affect only what is displayed
    // while the edit lacks focus.
    start.SetTextAsFloat(100 / 1000.0L);
    EXPECT_EQ(start.Text(), "0.1");
    EXPECT_EQ(start.Edit()->DisplayText(), "0.100 MHz");
    EXPECT_EQ(start.Edit()->Alignment(), taRightJustify);
    const QString shown = start.Edit()->DisplayText();
    // The right end of the text is its left x plus its advance. With 40 of the 130 pixels taken by
    // the caption, the edit is 90 wide, so the text has to end at 87.
    const int right = start.Edit()->DisplayTextX(shown) + start.Edit()->fontMetrics().horizontalAdvance(shown);
    EXPECT_EQ(right, start.Edit()->width() - 2 - 1);   // against the border

    int exits = 0;
    // The sender is the outer THoxedit, although the focus is held by its inner edit.
    start.OnExit = [&](QObject* sender) {
        EXPECT_EQ(sender, &start);
        ++exits;
    };
    start.SetFocus();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return start.Edit()->hasFocus(); }));
    // Right alignment belongs to the unfocused display; while focused the edit is left-aligned,
    // and it returns to the right once the focus has left.
    EXPECT_EQ(start.Edit()->Alignment(), taLeftJustify);
    other.SetFocus();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return other.Edit()->hasFocus(); }));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(start.Edit()->Alignment(), taRightJustify);

    start.SetText("");
    EXPECT_EQ(start.Edit()->DisplayText(), "");   // no suffix on an empty text
    // Text that is no number bypasses the mask but still receives the suffix.
    start.SetText("abc");
    EXPECT_EQ(start.Edit()->DisplayText(), "abc MHz");
}

TEST(Hoxedit, NumbersReadAndWritten) {
    testsupport::testApplication();
    THoxedit e;
    e.SetEditType(etKommaGetal);
    e.SetTextAsFloat(30);
    EXPECT_EQ(e.Text(), "30");
    e.SetText("12.3456");
    // The value is narrowed to double because EXPECT_DOUBLE_EQ compares doubles, allowing a few
    // units in the last place.
    EXPECT_DOUBLE_EQ(double(e.TextAsFloat()), 12.3456);
    e.SetText("");
    EXPECT_EQ(e.TextAsFloat(), 0);
    e.SetText("abc");
    EXPECT_EQ(e.TextAsFloat(), 0);
    e.SetText("99999999999999999999999999999999");
    EXPECT_GT(e.TextAsFloat(), 1e30L);   // large but finite
    e.SetText("1e99999");
    EXPECT_EQ(e.TextAsFloat(), 0);       // beyond the extended range: no number
    EXPECT_EQ(e.TextAsNumber(), 0);      // not a whole-number type

    // The edit type decides whether a number is read at all: under etNormaal even "12" reads as 0.
    e.SetEditType(etNormaal);
    e.SetText("12");
    EXPECT_EQ(e.TextAsFloat(), 0);

    e.SetEditType(etNegNummer);
    e.SetTextAsNumber(-42);
    EXPECT_EQ(e.Text(), "-42");
    EXPECT_EQ(e.TextAsNumber(), -42);
    e.SetText("4294967296");
    EXPECT_EQ(e.TextAsNumber(), 0);      // beyond 32 bits

    e.SetEditType(etKommaGetal);
    e.SetDisplayFormat("0.00");
    // With this switch on, the rounding reaches the stored text and not just the display, so
    // 1.23456 is kept as "1.23".
    e.SetKeepDisplayRound(true);
    e.SetText("1.23456");
    EXPECT_EQ(e.Text(), "1.23");
}

// ColonAt is the left edge of the edit: 40 leaves 130 - 40 = 90 pixels for it, and the caption
// ends 4 pixels earlier, at 36. A negative value is ignored and the previous one stays.
// ChangeScale multiplies by 3/2, so 40 becomes 60.
TEST(Hoxedit, LayoutFollowsColonAt) {
    testsupport::testApplication();
    THoxedit e;
    e.resize(130, 21);
    e.SetColonAt(40);
    EXPECT_EQ(e.Edit()->geometry(), QRect(40, 0, 90, 21));
    EXPECT_EQ(e.CaptionRect(), QRect(0, 0, 36, 21));
    e.SetColonAt(-5);
    EXPECT_EQ(e.ColonAt(), 40);
    EXPECT_EQ(e.Edit()->geometry(), QRect(40, 0, 90, 21));
    e.ChangeScale(3, 2);
    EXPECT_EQ(e.ColonAt(), 60);
    QFont f("Tahoma");
    // The font needs an explicit pixel size, since pixelSize() returns -1 for a font sized in
    // points.
    f.setPixelSize(11);
    e.SetCaptionFont(f);
    e.SetColonAt(43);
    e.ChangeScale(3, 2);   // 64.5 and 16.5: halves go to the even neighbour
    EXPECT_EQ(e.ColonAt(), 64);
    EXPECT_EQ(e.CaptionFont().pixelSize(), 16);
}

// The cases fit the eleven test, with weights 9 down to 2 and then -1: 111222333 sums to 66, a
// multiple of 11, while 111222334 gives 65. Eight digits gain a leading zero, and that padded text
// is written back; an empty text passes.
TEST(Hoxedit, SofinummerTestAndTypeSwitch) {
    testsupport::testApplication();
    testsupport::MessageCapture box;
    THoxedit e;
    e.SetEditType(etSoFinummer);
    EXPECT_EQ(e.MaxLength(), 9);
    struct Case {
        const char* text;
        bool ok;
        const char* after;
    } cases[] = {
        {"", true, ""},
        {"111222333", true, "111222333"},
        {"111222334", false, "111222334"},
        {"10000008", true, "010000008"},
        {"1234", false, "1234"},
        {"11122233x", false, "11122233x"},
    };
    for (const Case& c : cases) {
        e.SetText(c.text);
        EXPECT_EQ(e.Edit()->CheckSofinummer(), c.ok) << c.text;
        EXPECT_EQ(e.Text(), c.after);
    }
    // One box for each of the three failing cases; the passing ones, the empty text included, stay
    // silent.
    ASSERT_EQ(box.messages.size(), 3u);
    EXPECT_EQ(box.messages[0].text, "Sofinummer 111222334 is onjuist!");
    EXPECT_EQ(box.messages[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(box.messages[0].caption, "") << "the program's own caption";

    // Switching the type also resets what the earlier settings left behind: the limit of 9 goes to
    // 0 and upper case returns to normal.
    e.SetCharCase(ecUpperCase);
    e.SetEditType(etKommaGetal);
    EXPECT_EQ(e.MaxLength(), 0);
    EXPECT_EQ(e.CharCase(), ecNormal);
    e.SetEditType(etTelefoon);
    EXPECT_EQ(e.MaxLength(), 15);
}

// In a mask, 0 forces a digit and # shows one only if needed, so 2.5 under "0.0#" gains no
// trailing zero. TextToInt ignores surrounding blanks and yields nullopt outside the 32-bit range:
// 2147483648 is one too high, while -2147483648 is just the minimum.
TEST(NumberText, FormatMasks) {
    EXPECT_EQ(FormatFloatMask("0.000", 0.1L), "0.100");
    EXPECT_EQ(FormatFloatMask("0.000", 30), "30.000");
    EXPECT_EQ(FormatFloatMask("0.000", 1.0005L), "1.001");   // halves away from zero
    EXPECT_EQ(FormatFloatMask("0.0#", 2.5L), "2.5");
    EXPECT_EQ(FormatFloatMask("#,##0.00", 1234567.891L), "1,234,567.89");
    EXPECT_EQ(FormatFloatMask("0", -3.6L), "-4");
    EXPECT_EQ(TextToInt(" 12 "), 12);
    EXPECT_EQ(TextToInt("2147483648"), std::nullopt);
    EXPECT_EQ(TextToInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(TextToInt("-"), std::nullopt);
}
