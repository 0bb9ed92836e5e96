/*
 * Checks the two types of variables.h whose exact size in characters or bytes matters: the text
 * that is cut on assignment and the calibration record that is stored as raw bytes. The text tests
 * count characters apart from bytes, with valid and malformed UTF-8. The record test copies a
 * filled record into a byte array, so a moved field or another byte order shows up as a wrong
 * byte.
 */
#include "analyser/core/language.h"
#include "analyser/core/variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace analyser {
namespace {

TEST(ShortText, KeepsTheFirst255Characters) {
    auto v = std::make_unique<Variables>();
    const std::string longText(300, 'x');
    v->LanguageFile = longText;
    v->LangText[LangSlot::SaveVnaTitle] = longText;
    EXPECT_EQ(v->LanguageFile.str(), std::string(255, 'x'));
    EXPECT_EQ(v->LangText[LangSlot::SaveVnaTitle].size(), 255u);
    v->LangText[LangSlot::Legend] = "Legend";
    EXPECT_EQ("[" + v->LangText[LangSlot::Legend] + "]", "[Legend]");
}

TEST(ShortText, CutsWholeUtf8Characters) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "\xC3\xA9";   // e acute
    const std::string cut = ShortText::cut(text);
    // 255 characters of two bytes each: the limit counts code points, so the byte size may exceed
    // 255.
    EXPECT_EQ(cut.size(), 510u);
    EXPECT_EQ(ShortText::cut("abc", 2), "ab");
    // A stray continuation byte counts as one character of its own.
    EXPECT_EQ(ShortText::cut("\x80\x80\x80", 2), "\x80\x80");
    // Bytes F5..FF never start a character, whatever follows them.
    EXPECT_EQ(ShortText::cut("\xF8\x80\x80\x80", 2), "\xF8\x80");
    EXPECT_EQ(ShortText::cut("\xFF\xBF\xBFx", 1), "\xFF");
}

TEST(CalibrationRecord, LayoutMatchesTheStoredBytes) {
    CalibrationRecord r;
    r.Magic = CalibrationRecord::kMagic;
    r.ReflectionDone = 1;
    r.ReflectionCal[0] = -2;        // entry 1
    r.TransmissionCal[999] = 0x0102; // entry 1000
    unsigned char bytes[sizeof r];
    std::memcpy(bytes, &r, sizeof r);
    // The magic 0x01CB2AE8 is stored low byte first, so 0xE8 leads and 0x01 comes fourth.
    EXPECT_EQ(bytes[0], 0xE8);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[8], 0xFE);      // entry k at 6 + 2k
    EXPECT_EQ(bytes[9], 0xFF);
    // The transmission array starts at byte 2008, so element 999 lies at 2008 + 1998 = 4006.
    EXPECT_EQ(bytes[2006 + 2000], 0x02);
    EXPECT_EQ(bytes[2007 + 2000], 0x01);
    EXPECT_EQ(r.reflection(1), -2);
}

}  // namespace
}  // namespace analyser
