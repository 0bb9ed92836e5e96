// The automatic cable length measurement against an emulated open-ended cable on a real
// pseudo-terminal.
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "analyser/core/cable_length.h"
#include "analyser/core/number_text.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_saisie.h"
#include "platform/text/number_format.h"
#include "emulators/dizuvoz/emulator.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/core/tests/link_clocks.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/scoped_locale.h"

using analyser::ui::test::EmulatedInstrument;
using analyser::test::JumpingClock;
using analyser::ui::test::WindowHarness;

namespace {

class CableMeasureTest : public ::testing::Test {
protected:
    static dizuvoz::LoadModel cable() {
        dizuvoz::LoadModel model;
        model.load = dizuvoz::Load::Cable;
        model.cableMetres = 10.0;
        model.cableVelocity = 0.66;
        return model;
    }

    static QColor lengthColour(TFormVna& f) { return f.EditLong->palette().color(QPalette::Base); }

    // The edits are read back with "." (QString::toDouble); first, so that it outlasts the
    // emulator's thread.
    const testsupport::ScopedLocale english{testsupport::kEnglishDesktop};
    WindowHarness h;
    EmulatedInstrument instrument{h, cable()};
    dizuvoz::Emulator* emulator = instrument.emulator.get();
};

TEST_F(CableMeasureTest, TwoSweepsFindTheLengthOfTheCable) {
    TFormVna& f = h.start();
    auto& v = *h.vars;
    f.MLongueurClick();
    ASSERT_TRUE(f.BpMesureAuto->isEnabled());

    QTest::mouseClick(f.BpMesureAuto, Qt::LeftButton);

    // Open 10 m at 0.66: the phase passes 90 degrees every 4.95 MHz, from 2.47 MHz on;
    // the first pass narrows the range to about 1 MHz around the first and third passages.
    EXPECT_GT(f.EditFrDebut->text().toDouble(), 1.0);
    EXPECT_LT(f.EditFrDebut->text().toDouble(), 2.47 - 0.9);
    EXPECT_GT(f.EditFrFin->text().toDouble(), 12.37 + 0.9);
    EXPECT_LT(f.EditFrFin->text().toDouble(), 14.0);
    EXPECT_EQ(lengthColour(f), QColor(Qt::green));
    EXPECT_TRUE(f.TraceM1->isChecked());
    EXPECT_TRUE(f.TraceM2->isChecked());
    EXPECT_TRUE(f.BpCoefLong->isEnabled());
    EXPECT_NEAR(std::fabs(v.PhaseDeg[v.M1Index]), 90, 1);
    EXPECT_NEAR(std::fabs(v.PhaseDeg[v.M2Index]), 90, 1);
    // Within the sweep's resolution: one step on the spacing of the markers.
    const double length = f.EditLong->text().toDouble();
    const double oneStep = 10.0 * v.StepHz / std::fabs(v.FreqHz[v.M2Index] - v.FreqHz[v.M1Index]);
    EXPECT_NEAR(length, 10.0, 2 * oneStep + 0.05) << f.EditLong->text().toStdString();
    EXPECT_EQ(f.EditLong->text().toStdString(),
              platform::formatN(analyser::cableLengthMetres(v, 0.66), 18, 2, analyser::numberLocaleFor(v)));

    // The velocity factor edit recomputes the length from the same markers.
    f.EditVelo->setText("0.8");
    EXPECT_NEAR(f.EditLong->text().toDouble(), (length + 0.045) / 0.66 * 0.8 - 0.045, 0.011);
    // A length typed as known gives the factor back.
    QTest::mouseClick(f.BpCoefLong, Qt::LeftButton);
    auto& entry = h.app->windows().get<TFormSaisie>();
    ASSERT_TRUE(entry.isVisible());
    EXPECT_FALSE(f.isEnabled());
    entry.EditSaisieFr->setText("10");
    QTest::mouseClick(entry.BpOK, Qt::LeftButton);
    EXPECT_FALSE(entry.isVisible());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_NEAR(f.EditVelo->text().toDouble(), 0.66, 0.011);
    EXPECT_EQ(h.vars->InputMode, 0);
}

TEST_F(CableMeasureTest, ASweepThatFailsEndsTheMeasurementRedNotOnOldPhases) {
    JumpingClock clock;
    clock.jumping = false;
    TFormVna& f = h.start(&clock);
    f.MLongueurClick();
    // A good sweep first: its phases would let a blind search succeed.
    f.BpUneMesureClick();
    ASSERT_TRUE(emulator->waitForCommands(2, std::chrono::seconds(5)));
    ASSERT_NE(analyser::findPhasePassages(*h.vars).count, 0);
    emulator->setFault(dizuvoz::Fault::Short);
    clock.jumping = true;   // the short reply's time-out passes after a few polls

    f.BpMesureAutoClick();

    EXPECT_EQ(f.EditLong->text(), "!!!");
    EXPECT_EQ(lengthColour(f), QColor(Qt::red));
    EXPECT_TRUE(f.BpMesureAuto->isEnabled());
    EXPECT_TRUE(f.TraceM1->isChecked());
}

}  // namespace
