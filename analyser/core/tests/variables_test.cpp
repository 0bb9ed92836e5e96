#include "analyser/core/variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace analyser {
namespace {

TEST(Variables, StartValues) {
    auto v = std::make_unique<Variables>();
    EXPECT_EQ(v->Samples, 500);
    EXPECT_EQ(v->StepHz, 358000.0f);
    EXPECT_EQ(v->FStartHz, 1000000u);
    EXPECT_EQ(v->FEndHz, 180000000u);
    EXPECT_EQ(v->FMinHz, 100000u);
    EXPECT_EQ(v->FMaxHz, 180000000u);
    EXPECT_DOUBLE_EQ(v->DdsFactor, 10.737523);
    EXPECT_TRUE(v->Idle);
    EXPECT_TRUE(v->RecalcCal);
    EXPECT_TRUE(v->PhaseHalfRange);
    EXPECT_TRUE(v->MarkersPlaced);
    EXPECT_EQ(v->Multiplier, 1);
    EXPECT_EQ(v->RLScale, 30);
    EXPECT_EQ(v->LanguageFile, "Francais");
    EXPECT_EQ(v->HardwareText, "( Hardware )");
    EXPECT_EQ(v->ModeName, "Antenne");
    EXPECT_EQ(v->LastStartText, "1");
    EXPECT_EQ(v->LastEndText, "180");
    EXPECT_DOUBLE_EQ(v->Velocity, 0.66);
    for (int i = 0; i < kRawPoints; ++i) {
        ASSERT_EQ(v->RawPhase[i], 0);
        ASSERT_EQ(v->RawMag[i], 0);
        ASSERT_EQ(v->CalSweepRef[i], 0);
        ASSERT_FALSE(v->ReactanceDir[i]);
    }
    for (int i = 0; i < kComputedPoints; ++i) {
        ASSERT_EQ(v->FreqHz[i], 0.0);
        ASSERT_EQ(v->LossDb[i], 0.0);
    }
    EXPECT_EQ(v->CalibrationRecord.Magic, 0);
    EXPECT_EQ(v->CalibrationRecord.reflection(1000), 0);
}

TEST(Variables, ArraysHoldAFullSweepOfThousandSamples) {
    // 1000 samples read points 0..1001; the computation writes 0..1000.
    EXPECT_GT(kRawPoints, kMaxSamples + 1);
    EXPECT_GT(kComputedPoints, kMaxSamples);
    Variables* v = nullptr;
    EXPECT_EQ(sizeof(v->RawPhase) / sizeof(v->RawPhase[0]), 1004u);
    EXPECT_EQ(sizeof(v->FreqHz) / sizeof(v->FreqHz[0]), 1003u);
}

TEST(Variables, ColoursAreIndexedByItemThenTarget) {
    auto v = std::make_unique<Variables>();
    v->Colors[ColorM1][TargetPrinter] = 0x00123456;
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(v->Colors)[29], 0x00123456u);
}

TEST(ShortText, KeepsTheFirst255Characters) {
    auto v = std::make_unique<Variables>();
    const std::string longText(300, 'x');
    v->LanguageFile = longText;
    v->LangText[12] = longText;
    EXPECT_EQ(v->LanguageFile.str(), std::string(255, 'x'));
    EXPECT_EQ(v->LangText[12].size(), 255u);
    v->LangText[3] = "Legend";
    EXPECT_EQ("[" + v->LangText[3] + "]", "[Legend]");
}

TEST(ShortText, CutsWholeUtf8Characters) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "\xC3\xA9";   // e acute
    const std::string cut = ShortText::cut(text);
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
    EXPECT_EQ(bytes[0], 0xE8);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[8], 0xFE);      // entry k at 6 + 2k
    EXPECT_EQ(bytes[9], 0xFF);
    EXPECT_EQ(bytes[2006 + 2000], 0x02);
    EXPECT_EQ(bytes[2007 + 2000], 0x01);
    EXPECT_EQ(r.reflection(1), -2);
}

}  // namespace
}  // namespace analyser
