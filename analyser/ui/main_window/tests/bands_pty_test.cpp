// The Bands and extender menus, the VNA1 variant and the bands dialog, against the
// emulated instrument on a real pseudo-terminal.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "analyser/core/bands.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_bandes.h"
#include "analyser/ui/dialogs/form_saisie.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/scoped_locale.h"

using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::WindowHarness;
using namespace std::chrono_literals;

namespace {

class BandsTest : public ::testing::Test {
protected:
    // The last sweep command the instrument received, as its four lines.
    std::string lastSweep(std::size_t commandsSoFar) {
        EXPECT_TRUE(emulator->waitForCommands(commandsSoFar, 5s));
        for (const dizuvoz::Command& c : emulator->commands())
            if (c.count > 1) last = c.text();
        return last;
    }

    // The frequencies are written as on an English desktop; first, so that it outlasts the
    // emulator's thread.
    const testsupport::ScopedLocale english{testsupport::kEnglishDesktop};
    WindowHarness h;
    EmulatedInstrument instrument{h};
    dizuvoz::Emulator* emulator = instrument.emulator.get();
    std::string last;
};

TEST_F(BandsTest, BandKeySweepsTheBandAndPutsTheMarkersOnItsDefaults) {
    TFormVna& f = h.start();
    ASSERT_TRUE(h.showActive());
    QTest::keyClick(&f, Qt::Key_F7);   // 17 m
    EXPECT_EQ(f.EditFrDebut->text(), "17.95");
    EXPECT_EQ(f.EditFrFin->text(), "18.3");
    // One step (700 Hz) below the start for the firmware's step bug, then 502 points.
    EXPECT_EQ(lastSweep(2), "0 192731022 502 7516");
    const auto& v = *h.vars;
    EXPECT_EQ(v.BandIndex, 7);
    EXPECT_TRUE(v.MarkersPlaced);
    EXPECT_NEAR(v.FreqHz[v.M1Index], 18.068e6, 350);
    EXPECT_NEAR(v.FreqHz[v.M2Index], 18.168e6, 350);

    // Ctrl+D: 160 - 10 m, no band markers.
    QTest::keyClick(&f, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(f.EditFrDebut->text(), "1");
    EXPECT_EQ(f.EditFrFin->text(), "30");
    EXPECT_EQ(v.BandIndex, 0);
}

TEST_F(BandsTest, ExtenderSettingsSetCaptionsLimitsAndTheBandsOnOffer) {
    TFormVna& f = h.start();
    struct Case {
        QAction* item;
        const char *start, *end, *fullRange, *hardware;
        std::vector<QAction*> enabled, disabled;
    };
    const Case cases[] = {
        {f.Multiplicateurx4, "4", "720", "4 - 720 Mhz", "( Hardware + Extender x 4 )",
         {f.N60m, f.N40m, f.N17m, f.N70cm, f.Perso11}, {f.N160a10m, f.N160m, f.N80m, f.N23cm, f.N13cm}},
        {f.Multiplicateurx8, "8", "1440", "8 - 1440 Mhz", "( Hardware + Extender x 8 )",
         {f.N30m, f.N20m, f.N17m, f.N70cm, f.N23cm}, {f.N160m, f.N60m, f.N40m, f.N13cm}},
        {f.Multiplicateurx16, "16", "2880", "16 - 2880 Mhz", "( Hardware + Extender x 16 )",
         {f.N15m, f.N2m, f.N70cm, f.N23cm, f.N13cm, f.Perso31}, {f.N40m, f.N30m, f.N20m, f.N17m}},
        {f.MultiplicateurNon, "1", "180", "1 - 180 Mhz", "( Hardware )",
         {f.N160a10m, f.N160m, f.N17m}, {f.N70cm, f.N23cm, f.N13cm}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardware);
        c.item->trigger();
        EXPECT_TRUE(c.item->isChecked());
        EXPECT_EQ(f.EditFrDebut->text(), c.start);
        EXPECT_EQ(f.EditFrFin->text(), c.end);
        EXPECT_EQ(f.N1a180mhz->text(), c.fullRange);
        EXPECT_EQ(h.vars->HardwareText, c.hardware);
        EXPECT_TRUE(f.windowTitle().endsWith(c.hardware));
        for (QAction* a : c.enabled) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        for (QAction* a : c.disabled) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    }
    // A refused band changes nothing, whether from its item or its handler.
    f.Multiplicateurx4->trigger();
    f.N160mClick();
    f.N160a10mClick();
    EXPECT_EQ(h.vars->BandIndex, 0);
    EXPECT_EQ(f.EditFrDebut->text(), "4");
    EXPECT_EQ(f.EditFrFin->text(), "720");
}

TEST_F(BandsTest, ThirteenCentimetresWithTheExtenderSweepsDividedByItsFactor) {
    TFormVna& f = h.start();
    f.Multiplicateurx16->trigger();
    f.N1a180mhz->trigger();
    EXPECT_EQ(f.EditFrDebut->text(), "1.6");
    EXPECT_EQ(f.EditFrFin->text(), "2880");
    f.N13cm->trigger();
    EXPECT_EQ(f.EditFrDebut->text(), "2400");
    // 2400 MHz less one 200 kHz step, and the step, each divided by 16.
    EXPECT_EQ(lastSweep(4), "0 1610494231 502 134219");
}

// Above 1000 MHz a zoom text needs more characters than can be typed into the range
// edits; the program's own text stays whole, so the zoom sweeps exactly between the
// markers and unzoom puts marker 2 back on its point.
TEST_F(BandsTest, ZoomAboveAGigahertzKeepsItsWholeTextsWithTheExtender) {
    TFormVna& f = h.start();
    auto& v = *h.vars;
    f.Multiplicateurx16->trigger();
    f.EditFrDebut->setText("1200");
    f.EditFrFin->setText("1201");
    f.EditEchantillons->setText("13");
    f.BpUneMesureClick();
    lastSweep(2);
    f.TraceM1->setChecked(true);
    f.TraceM2->setChecked(true);
    f.setMarkers(1, 3);
    const double low = v.FreqHz[1], high = v.FreqHz[3];
    ASSERT_GT(low, 1e9);
    ASSERT_NE(std::fmod(low, 100.0), 0.0) << "the test needs a frequency whose last Hz digits matter";
    const QString m2Text = f.EditFrM2->text();

    f.BpZoomClick();
    lastSweep(4);
    EXPECT_GT(f.EditFrDebut->text().size(), 10);
    EXPECT_EQ(v.FStartHz, static_cast<uint32_t>(std::llround(low)));
    EXPECT_EQ(v.FEndHz, static_cast<uint32_t>(std::llround(high)));

    f.BpunZoomClick();
    lastSweep(6);
    EXPECT_EQ(v.M2Index, 3);
    EXPECT_EQ(f.EditFrM2->text(), m2Text);
}

TEST_F(BandsTest, DialogEditsACellThroughTheEntryAndOkWritesTheFile) {
    TFormVna& f = h.start();
    f.MBandespredefinisS->trigger();
    auto& bands = h.app->windows().get<TFormBandes>();
    ASSERT_TRUE(bands.isVisible());
    EXPECT_FALSE(f.isEnabled());
    EXPECT_EQ(bands.windowTitle(), "Divo zozuzURA");
    EXPECT_EQ(bands.cellText(1, 14), "429");

    auto& entry = h.app->windows().get<TFormSaisie>();
    const auto typeInto = [&](int column, int row, const char* value) {
        bands.GrilleBande->setCurrentCell(row - 1, column - 1);
        bands.GrilleBandeDblClick();
        EXPECT_TRUE(entry.isVisible());
        EXPECT_FALSE(bands.isEnabled());
        entry.EditSaisieFr->setText(value);
        QTest::mouseClick(entry.BpOK, Qt::LeftButton);
        EXPECT_TRUE(bands.isEnabled());
        EXPECT_FALSE(f.isEnabled());
    };
    typeInto(1, 14, "430.5");   // 70 cm: above the unextended hardware, within the extender's
    EXPECT_EQ(bands.cellText(1, 14), "430.5");
    typeInto(2, 16, "5000");    // beyond every extender: dropped
    EXPECT_EQ(bands.cellText(2, 16), "2500");

    // A read-only file: reported, the grid's texts in force, the window open for Cancel or
    // a later OK.
    h.writeReadOnlyFile(analyser::kBandsFileName, "[Bands]\n");
    h.messages.clear();
    QTest::mouseClick(bands.BpOk, Qt::LeftButton);
    EXPECT_EQ(h.texts(), std::vector<std::string>{"Impossible d'\xC3\xA9" "crire dans " + h.vars->AppDir +
                                                  analyser::kBandsFileName});
    EXPECT_TRUE(bands.isVisible());
    EXPECT_FALSE(f.isEnabled());
    EXPECT_EQ(h.vars->BandTable[analyser::BandStart][14], "430.5");
    EXPECT_EQ(h.readFile(analyser::kBandsFileName), "[Bands]\n");
    ASSERT_TRUE(QFile::remove(h.file(analyser::kBandsFileName)));

    QTest::mouseClick(bands.BpOk, Qt::LeftButton);
    EXPECT_FALSE(bands.isVisible());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(h.vars->BandTable[analyser::BandStart][14], "430.5");
    const QByteArray file = h.readFile(analyser::kBandsFileName);
    EXPECT_NE(file.indexOf("70cm Start=430.5"), -1);
    EXPECT_NE(file.indexOf("Personal 3 M2=98"), -1);

    // Cancel drops what was typed.
    f.MBandespredefinisSClick();
    typeInto(3, 1, "1.9");
    QTest::mouseClick(bands.BpCancel, Qt::LeftButton);
    EXPECT_EQ(h.vars->BandTable[analyser::BandMarker1][1], "1.81");
    EXPECT_EQ(h.readFile(analyser::kBandsFileName), file);
}

TEST_F(BandsTest, LeavingTheVna1VariantRestoresTheHighestFrequencyOfTheSettings) {
    h.writeFile("Divo_dizuVOZ.ini",
                h.readFile("Divo_dizuVOZ.ini").replace("[Configure]\r\n", "[Configure]\r\nDDS Hz=150000000\r\n"));
    TFormVna& f = h.start();
    ASSERT_EQ(h.vars->FMaxHz, 150000000u);
    f.VNA11->trigger();
    EXPECT_TRUE(h.vars->Vna1Mode);
    EXPECT_EQ(h.vars->FMaxHz, 65000000u);
    EXPECT_EQ(f.EditFrFin->text(), "65");
    f.N1a180mhz->trigger();
    EXPECT_EQ(f.EditFrDebut->text(), "1.0");
    f.VNA11->trigger();
    EXPECT_FALSE(h.vars->Vna1Mode);
    EXPECT_EQ(h.vars->FMinHz, 100000u);
    EXPECT_EQ(h.vars->FMaxHz, 150000000u);
    EXPECT_EQ(f.EditFrFin->text(), "150");
}

}  // namespace
