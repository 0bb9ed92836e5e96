// The DDS trim, the signal generator and the About window, driven through the
// application against the emulated instrument on a real pseudo-terminal.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_apropos.h"
#include "analyser/ui/dialogs/form_dds.h"
#include "analyser/ui/dialogs/form_gene.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/scoped_locale.h"

using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::WindowHarness;
using namespace std::chrono_literals;

namespace {

// Opens the DDS trim, the signal generator and the About window from the main window and checks
// both their widgets and the commands that reach the emulator. A frequency goes out as one word,
// the frequency in Hz times the DDS coefficient, and closing either instrument dialog sends a park
// command. The emulator's log is never cleared: newCommands() hands out what came after the
// position kept in seen. A test must therefore collect the commands of one step before it can
// judge the next.
class InstrumentToolsTest : public ::testing::Test {
protected:
    // The words of the commands received since the last look.
    std::vector<dizuvoz::Command> newCommands(std::size_t expected) {
        // The wait is for the total in the log. With 2 commands seen and 1 expected it ends when
        // the log holds 3, or after 5 seconds with a failure.
        EXPECT_TRUE(emulator->waitForCommands(seen + expected, 5s));
        const std::vector<dizuvoz::Command> all = emulator->commands();
        std::vector<dizuvoz::Command> fresh(all.begin() + static_cast<long>(seen), all.end());
        // Moves to the end of the log and not just by the expected count, so commands beyond it
        // are returned now and not again next time. Tests look at the last one with back().
        seen = all.size();
        return fresh;
    }
    // A steady output is a command for one point with a zero step, the word being its start.
    static bool isOutput(const dizuvoz::Command& c, int64_t word) {
        return c.mode == 0 && c.start == word && c.count == 1 && c.step == 0;
    }

    WindowHarness h;
    // Members are built in the order they are declared: the instrument needs the harness, and the
    // pointer below is taken from the instrument. Changing the order would use a member before it
    // exists.
    EmulatedInstrument instrument{h};
    dizuvoz::Emulator* emulator = instrument.emulator.get();
    std::size_t seen = 0;
};

TEST_F(InstrumentToolsTest, DdsTrimSendsTheTrialWordAndOkStoresTheCoefficient) {
    const testsupport::ScopedLocale english(testsupport::kEnglishDesktop);   // the factor with "."
    TFormVna& f = h.start();
    f.MCalibrerDDS->trigger();
    auto& dds = h.app->windows().get<TFormDDS>();
    ASSERT_TRUE(dds.isVisible());
    EXPECT_FALSE(f.isEnabled());
    auto c = newCommands(1);
    EXPECT_TRUE(isOutput(c.back(), 107375230)) << c.back().text();   // 10 MHz x 10.737523
    EXPECT_EQ(dds.LabelCor->text(), "10.737523");

    QTest::mouseClick(dds.Buttons[3], Qt::LeftButton);   // + on the last digit
    EXPECT_EQ(dds.LabelCor->text(), "10.737524");
    // The last digit is worth 0.000001, which at 10 MHz moves the word by 10, from 107375230 to
    // 107375240.
    c = newCommands(1);
    EXPECT_TRUE(isOutput(c.back(), 107375240)) << c.back().text();

    // Another test frequency; one outside the hardware's range puts out 10 MHz.
    dds.EditFRc->setText("1000000");
    // Editing the field sends the new word at once: 1 MHz x 10.737524 = 10737524.
    c = newCommands(1);
    EXPECT_TRUE(isOutput(c.back(), 10737524)) << c.back().text();
    dds.EditFRc->setText("200000000");
    c = newCommands(1);
    EXPECT_TRUE(isOutput(c.back(), 107375240)) << c.back().text();

    QTest::mouseClick(dds.BpOk, Qt::LeftButton);
    c = newCommands(1);
    EXPECT_TRUE(EmulatedInstrument::isPark(c.back()));
    EXPECT_FALSE(dds.isVisible());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_DOUBLE_EQ(h.vars->DdsFactor, 10.737524);
    // The file holds the coefficient as a whole number, multiplied by 1000000000: 10.737524
    // becomes 10737524000.
    EXPECT_NE(h.readFile("Divo_dizuVOZ.ini").indexOf("Coeficient DDS=10737524000"), -1);
}

TEST_F(InstrumentToolsTest, DdsOkOnAReadOnlySettingsFileSaysSoAndStaysOpen) {
    TFormVna& f = h.start();
    const QByteArray kept = "[Configure]\nCoeficient DDS=10737523000\n";
    // Put in place after the start, so only the saving by OK meets the read-only file.
    h.writeReadOnlyFile("Divo_dizuVOZ.ini", kept);
    f.MCalibrerDDS->trigger();
    auto& dds = h.app->windows().get<TFormDDS>();
    QTest::mouseClick(dds.Buttons[3], Qt::LeftButton);
    h.messages.clear();
    QTest::mouseClick(dds.BpOk, Qt::LeftButton);
    // The literal is split after the accented letter because a hex escape takes in all the hex
    // digits that follow, and the "c" of the next word is one.
    EXPECT_EQ(h.texts(), std::vector<std::string>{"Impossible d'\xC3\xA9" "crire dans " + h.vars->AppDir + "Divo_dizuVOZ.ini"});
    EXPECT_EQ(h.readFile("Divo_dizuVOZ.ini"), kept);
    EXPECT_TRUE(dds.isVisible());
    EXPECT_FALSE(f.isEnabled());
    QTest::mouseClick(dds.BpCancel, Qt::LeftButton);
    EXPECT_FALSE(dds.isVisible());
    EXPECT_TRUE(f.isEnabled());
}

TEST_F(InstrumentToolsTest, DdsCancelOrEscapeParksAndKeepsTheCoefficient) {
    TFormVna& f = h.start();
    for (const char* how : {"Cancel", "Escape"}) {
        SCOPED_TRACE(how);
        f.MCalibrerDDSClick();
        auto& dds = h.app->windows().get<TFormDDS>();
        // Takes the word sent on opening, and the call after the button takes the trial word. That
        // leaves the park as the only command for the last look.
        newCommands(1);
        // Changes the trial coefficient first, so that leaving the dialog has something to
        // discard.
        QTest::mouseClick(dds.Buttons[0], Qt::LeftButton);
        newCommands(1);
        if (std::string(how) == "Cancel") QTest::mouseClick(dds.BpCancel, Qt::LeftButton);
        else QTest::keyClick(&dds, Qt::Key_Escape);
        EXPECT_TRUE(EmulatedInstrument::isPark(newCommands(1).back()));
        EXPECT_FALSE(dds.isVisible());
        EXPECT_TRUE(f.isEnabled());
        EXPECT_DOUBLE_EQ(h.vars->DdsFactor, 10.737523);
    }
}

TEST_F(InstrumentToolsTest, GeneratorDigitsClampAndTheExtenderDividesTheOutput) {
    TFormVna& f = h.start();
    f.MGenerateur->trigger();
    auto& gene = h.app->windows().get<TFormGene>();
    ASSERT_TRUE(gene.isVisible());
    EXPECT_FALSE(gene.PanelG->isVisible());
    EXPECT_TRUE(isOutput(newCommands(1).back(), 107375230));

    // Setting the field sends nothing by itself; the button press that follows applies its step,
    // limits the result and sends it.
    gene.GeneratorFreqHz = 180000000;
    QTest::mouseClick(gene.PlusButtons[0], Qt::LeftButton);   // +1 Hz at the top stays there
    // 180 MHz x 10.737523 = 1932754140, the word for the unchanged top frequency.
    EXPECT_TRUE(isOutput(newCommands(1).back(), 1932754140));
    gene.GeneratorFreqHz = 10000000;
    QTest::mouseClick(gene.MinusButtons[8], Qt::LeftButton);  // -100 MHz lands on the lowest
    // 10 MHz less 100 MHz would be negative, so the value is raised to the lowest frequency, 100
    // kHz.
    EXPECT_EQ(gene.GeneratorFreqHz, 100000);
    QString shown;
    // Label 9 holds the highest of the ten digits, so counting down gives the number as it is
    // read, leading zeros included.
    for (int digit = 9; digit >= 0; --digit) shown += gene.DigitLabels[digit]->text();
    EXPECT_EQ(shown, "0000100000");
    // Collects the word of the limited frequency, so that the park is the next new command.
    newCommands(1);

    f.MPerte->trigger();   // the generator's close returns to the Antenna mode
    QTest::mouseClick(gene.BpFermer, Qt::LeftButton);
    EXPECT_TRUE(EmulatedInstrument::isPark(newCommands(1).back()));
    EXPECT_FALSE(gene.isVisible());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.MAntenne->isChecked());
    EXPECT_FALSE(h.vars->ComOpen);

    // Set while the generator is closed, since the panel checked below is shown on opening. The
    // output is then the displayed frequency divided by 8: 1296 MHz needs 162 MHz from the
    // instrument.
    h.vars->Multiplier = 8;
    f.MGenerateurClick();
    EXPECT_TRUE(gene.PanelG->isVisible());
    newCommands(1);
    gene.GeneratorFreqHz = 1296000000;
    gene.UpdateGeneratorFrequency();
    EXPECT_TRUE(isOutput(newCommands(1).back(), 1739478726));   // Round(162 MHz x 10.737523)
    gene.GeneratorFreqHz = 2000000000;
    gene.UpdateGeneratorFrequency();
    // The upper limit grows with the multiplier: 8 x 180 MHz = 1440 MHz.
    EXPECT_EQ(gene.GeneratorFreqHz, 1440000000);
    EXPECT_EQ(gene.DigitLabels[9]->text(), "1");
    gene.reject();
    // Two commands are expected because the word of the limited frequency has not been collected
    // yet; the park comes after it.
    EXPECT_TRUE(EmulatedInstrument::isPark(newCommands(2).back()));
}

TEST_F(InstrumentToolsTest, WithoutAPortBothDialogsEndAtOnceAndSendNothing) {
    // Replaces the settings before the start. The emulator keeps running, so its empty log shows
    // that nothing was sent, not that nothing was there to receive it.
    h.writeFile("Divo_dizuVOZ.ini", "[Configure]\r\nComPort=0\r\n");
    TFormVna& f = h.start();
    h.capture.messages.clear();   // start-up notes
    f.MCalibrerDDSClick();
    // Leaves the Antenna mode first, so the check below shows that the generator returns to it
    // even when it could not open.
    f.MPerte->trigger();
    f.MGenerateurClick();
    EXPECT_FALSE(h.app->windows().get<TFormDDS>().isVisible());
    EXPECT_FALSE(h.app->windows().get<TFormGene>().isVisible());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.MAntenne->isChecked());
    // One message for each of the two dialogs.
    EXPECT_EQ(h.texts(), std::vector<std::string>(2, "Error ComPort Acces ! (2)"));
    EXPECT_TRUE(emulator->commands().empty());
}

TEST_F(InstrumentToolsTest, AboutShowsItsTextsAndOpensTheWebAddress) {
    TFormVna& f = h.start();
    f.MApropos->trigger();
    auto& about = h.app->windows().get<TFormApropos>();
    ASSERT_TRUE(about.isVisible());
    EXPECT_FALSE(f.isEnabled());
    EXPECT_EQ(about.LabelVersion->text(), "Version :  2009.12.07");
    EXPECT_EQ(about.LabelNom->text(), "Graphic interface for the DizuVOZ");
    EXPECT_FALSE(about.ProgramIcon->pixmap().isNull());
    for (QLabel* label : about.findChildren<QLabel*>()) {
        // A wrapped label may be narrower than its text on one line, and an empty one has nothing
        // to cut off, so both are passed over.
        if (label->wordWrap() || label->text().isEmpty()) continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
    }
    QTest::mouseClick(about.Labelhttp, Qt::LeftButton);
    // The harness records the address, so the test can compare it.
    EXPECT_EQ(h.openedUrls, std::vector<std::string>{"https://dizuvoz.example.org/"});
    QTest::mouseClick(about.BpOk, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(f.isEnabled());
}

}  // namespace
