/*
 * Checks how typed sweep limits and the sample count become numbers in Variables, and how a change
 * of mode resets curves and markers. ValidateSweepInputs works through start, end and samples in
 * that order, stores accepted values and returns the texts to show. A refused frequency falls back
 * on LastStartText or LastEndText, which an earlier call may have set. applyModeState and
 * mainWindowCaption work on the same Variables, while controlsForMode takes the mode number alone.
 */
#include "analyser/core/language.h"
#include "analyser/core/sweep_inputs.h"

#include <gtest/gtest.h>

#include <memory>

namespace analyser {
namespace {

// Holds the typed texts, the texts expected back and the numbers expected in Variables. Text and
// number are separate because they can differ: 0010 stays as typed but counts as 10.
struct InputCase {
    const char* what;
    SweepInputTexts in;
    SweepInputTexts out;
    uint32_t startHz, endHz;
    uint16_t samples;
};

TEST(ValidateSweepInputs, AcceptsOrPutsBackEachEdit) {
    // The start is judged against the typed end, then the end against the start that came out.
    // With 20 and 0.5 the start falls back to 1, and 0.5 is still below it, so the end falls back
    // to 180.
    const InputCase cases[] = {
        {"defaults", {"1", "180", "500"}, {"1", "180", "500"}, 1000000, 180000000, 500},
        {"0.1 MHz passes the tolerance", {"0.1", "30", "100"}, {"0.1", "30", "100"}, 100000, 30000000, 100},
        {"0.09 MHz is refused", {"0.09", "30", "100"}, {"1", "30", "100"}, 1000000, 30000000, 100},
        {"start above end", {"50", "30", "100"}, {"1", "30", "100"}, 1000000, 30000000, 100},
        {"start equal to end", {"14.2", "14.2", "100"}, {"14.2", "14.2", "100"}, 14200000, 14200000, 100},
        {"end above the hardware", {"1", "181", "100"}, {"1", "180", "100"}, 1000000, 180000000, 100},
        {"end below the restored start", {"20", "0.5", "100"}, {"1", "180", "100"}, 1000000, 180000000, 100},
        {"empty frequencies", {"", "", "500"}, {"1", "180", "500"}, 1000000, 180000000, 500},
        {"samples below 10", {"1", "180", "5"}, {"1", "180", "10"}, 1000000, 180000000, 10},
        {"samples above 1000", {"1", "180", "9999"}, {"1", "180", "1000"}, 1000000, 180000000, 1000},
        {"leading zeros", {"1", "180", "0010"}, {"1", "180", "0010"}, 1000000, 180000000, 10},
        {"rounded to the hertz", {"3.5000005", "7.2", "100"}, {"3.5000005", "7.2", "100"}, 3500000, 7200000, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, since accepted texts are remembered and would become the next
        // row's fall-back.
        auto v = std::make_unique<Variables>();
        const auto r = ValidateSweepInputs(*v, c.in);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.texts.start, c.out.start);
        EXPECT_EQ(r.texts.end, c.out.end);
        EXPECT_EQ(r.texts.samples, c.out.samples);
        EXPECT_EQ(v->FStartHz, c.startHz);
        EXPECT_EQ(v->FEndHz, c.endHz);
        EXPECT_EQ(v->Samples, c.samples);
        EXPECT_EQ(v->LastStartText, c.out.start);
        EXPECT_EQ(v->LastEndText, c.out.end);
    }
}

TEST(ValidateSweepInputs, RefusedValueBringsBackTheLastAcceptedText) {
    auto v = std::make_unique<Variables>();
    ASSERT_TRUE(ValidateSweepInputs(*v, {"7", "7.3", "100"}).ok);
    // 0.01 is too low and 200 is above the 180 MHz limit, so both fall back on the texts accepted
    // just before, not on the defaults 1 and 180.
    const auto r = ValidateSweepInputs(*v, {"0.01", "200", "100"});
    EXPECT_EQ(r.texts.start, "7");
    EXPECT_EQ(r.texts.end, "7.3");
    EXPECT_EQ(v->FStartHz, 7000000u);
    EXPECT_EQ(v->FEndHz, 7300000u);
}

TEST(ValidateSweepInputs, ExtenderAndVna1Limits) {
    auto v = std::make_unique<Variables>();
    // The multiplier scales the limit: 16 * 180 MHz is 2880 MHz. In hertz that is too much for a
    // signed 32-bit integer but fits uint32_t.
    v->Multiplier = 16;
    v->LastStartText = "16";
    v->LastEndText = "2880";
    auto r = ValidateSweepInputs(*v, {"", "", "500"});
    EXPECT_EQ(r.texts.start, "16");
    EXPECT_EQ(r.texts.end, "2880");
    EXPECT_EQ(v->FEndHz, 2880000000u);

    auto vna1 = std::make_unique<Variables>();
    vna1->FMinHz = 1000000;
    vna1->FMaxHz = 65000000;
    vna1->LastEndText = "65";
    r = ValidateSweepInputs(*vna1, {"", "", "500"});
    EXPECT_EQ(r.texts.start, "1");
    EXPECT_EQ(r.texts.end, "65");
    EXPECT_EQ(vna1->FEndHz, 180000000u);   // kept: the refused fall-back does not store
}

TEST(ValidateSweepInputs, FrequencyBeyondWhatTheSettingsHoldIsRefused) {
    auto v = std::make_unique<Variables>();
    v->FMaxHz = 300000000;   // "DDS Hz" raised in the settings file
    v->Multiplier = 16;
    v->LastEndText = "2880";
    v->FEndHz = 2880000000u;
    // 16 * 300 MHz would allow 4800 MHz, but 4800000000 Hz is above 4294967295, the largest
    // uint32_t, so the end is refused. The next call types exactly that largest value, and it is
    // stored.
    const auto r = ValidateSweepInputs(*v, {"16", "4800", "500"});
    EXPECT_EQ(r.texts.end, "2880");
    EXPECT_EQ(v->FEndHz, 2880000000u);
    ValidateSweepInputs(*v, {"16", "4294.967295", "500"});
    EXPECT_EQ(v->FEndHz, 4294967295u);
}

TEST(ValidateSweepInputs, LocaleSeparator) {
    auto v = std::make_unique<Variables>();
    v->DecimalChar = ",";
    ASSERT_TRUE(ValidateSweepInputs(*v, {"0,5", "1,25", "100"}).ok);
    EXPECT_EQ(v->FStartHz, 500000u);
    EXPECT_EQ(v->FEndHz, 1250000u);
}

TEST(ValidateSweepInputs, TextThatIsNoNumberStopsWithAMessage) {
    auto v = std::make_unique<Variables>();
    auto r = ValidateSweepInputs(*v, {"1..2", "30", "100"});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "'1..2' is not a valid floating point value");
    EXPECT_EQ(v->FStartHz, 1000000u);
    EXPECT_EQ(v->Samples, 500);

    // An empty sample count is an error, unlike an empty frequency, which falls back on the last
    // text.
    r = ValidateSweepInputs(*v, {"2", "30", ""});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(v->FStartHz, 2000000u);   // the steps before the failing one are done
    EXPECT_EQ(v->FEndHz, 30000000u);
    EXPECT_EQ(v->Samples, 500);

    r = ValidateSweepInputs(*v, {"2", "30", "12.5"});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "'12.5' is not a valid integer value");
    EXPECT_EQ(v->Samples, 500);

    r = ValidateSweepInputs(*v, {"2", ".", "100"});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(v->FEndHz, 30000000u);
}

TEST(ValidateSweepInputs, FewerSamplesKeepTheMarkersOnTheSweep) {
    auto v = std::make_unique<Variables>();
    v->M1Index = 167;
    v->M2Index = 330;
    // Index 330 lies past the new last point and moves to 200, while 167 still fits. The next call
    // types 5, which becomes 10 samples, so both markers move to 10.
    ASSERT_TRUE(ValidateSweepInputs(*v, {"1", "180", "200"}).ok);
    EXPECT_EQ(v->M1Index, 167);
    EXPECT_EQ(v->M2Index, 200);
    ASSERT_TRUE(ValidateSweepInputs(*v, {"1", "180", "5"}).ok);
    EXPECT_EQ(v->M1Index, 10);
    EXPECT_EQ(v->M2Index, 10);
}

TEST(ValidateSweepInputs, ChangedTextAsksForNewCalibrationValues) {
    auto v = std::make_unique<Variables>();
    v->RecalcCal = false;
    // These texts give the values already in force, so no recalculation is asked for; the 5 typed
    // next becomes 10 samples, a real change.
    ValidateSweepInputs(*v, {"1", "180", "500"});
    EXPECT_FALSE(v->RecalcCal);
    ValidateSweepInputs(*v, {"1", "180", "5"});
    EXPECT_TRUE(v->RecalcCal);
}

TEST(ApplyModeState, ClearsArraysAndPlacesMarkers) {
    auto v = std::make_unique<Variables>();
    v->LangText[LangSlot::ModeTransmission] = "Transmission";
    // Frequencies and raw readings must survive the mode change, while the computed curves are
    // reset: loss to 100 and SWR to 0.
    v->FreqHz[4] = 123;
    v->RawMag[4] = 321;
    v->SwrRatio[500] = 2;
    ASSERT_TRUE(applyModeState(*v, 3, "&Transmission"));
    EXPECT_TRUE(v->TransmissionMode);
    EXPECT_EQ(v->ModeIndex, 3);
    EXPECT_EQ(v->ModeName, "Transmission");
    EXPECT_EQ(v->ModeCaption, "&Transmission");
    // 500 / 3 is 166.7, rounded to 167, and 500 * 0.66 is 330. With 10 samples, 3.33 and 6.6 give
    // 3 and 7.
    EXPECT_EQ(v->M1Index, 167);
    EXPECT_EQ(v->M2Index, 330);
    EXPECT_EQ(v->LossDb[0], 100.0);
    EXPECT_EQ(v->LossDb[500], 100.0);
    EXPECT_EQ(v->SwrRatio[500], 0.0);
    EXPECT_EQ(v->FreqHz[4], 123.0);
    EXPECT_EQ(v->RawMag[4], 321);

    v->Samples = 10;
    ASSERT_TRUE(applyModeState(*v, 0, "&Antenne"));
    EXPECT_FALSE(v->TransmissionMode);
    EXPECT_EQ(v->M1Index, 3);
    EXPECT_EQ(v->M2Index, 7);
    v->HardwareText = "( COM3 :  Hardware )";
    EXPECT_EQ(mainWindowCaption(*v), " Divo dizuVOZ - Mode : &Antenne ( COM3 :  Hardware )");
}

TEST(ApplyModeState, DoesNothingWhileSweepingContinuously) {
    auto v = std::make_unique<Variables>();
    // While Idle is false the call must return false and leave both the mode and the curves as
    // they were.
    v->Idle = false;
    v->SwrRatio[1] = 3;
    EXPECT_FALSE(applyModeState(*v, 2, "x"));
    EXPECT_EQ(v->ModeIndex, 0);
    EXPECT_EQ(v->SwrRatio[1], 3.0);
}

TEST(ControlsForMode, EachModeShowsItsOwnCurvesAndPanels) {
    EXPECT_TRUE(controlsForMode(0).traceSwr.checked);
    EXPECT_TRUE(controlsForMode(0).panelMini);
    EXPECT_FALSE(controlsForMode(1).traceSwr.enabled);
    EXPECT_TRUE(controlsForMode(1).panelPertes);
    EXPECT_TRUE(controlsForMode(2).traceZ.checked);
    EXPECT_TRUE(controlsForMode(2).measureAutoFollowsPort);
    EXPECT_FALSE(controlsForMode(2).traceM1M2.enabled);
    EXPECT_TRUE(controlsForMode(3).tracePhase.checked);
    EXPECT_TRUE(controlsForMode(3).panelBwQ);
    EXPECT_STREQ(lossCaption(true), "T.L.");
}

}  // namespace
}  // namespace analyser
