// The entry dialog in the running application: typed marker frequencies, band cells and
// cable lengths, with InputMode back to 0 after every use.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "analyser/ui/dialogs/form_saisie.h"
#include "analyser/core/tests/link_clocks.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/captions.h"

using analyser::test::InstantClock;
using analyser::ui::test::WindowHarness;

namespace {

// Ten intervals from 1 to 2 MHz, 100 kHz apart.
void tenPoints(analyser::Variables& v) {
    // Samples counts intervals, so the points run from 0 to 10 inclusive: FreqHz[0] is 1000000,
    // FreqHz[5] is 1500000 and FreqHz[10] is FEndHz.
    v.Samples = 10;
    v.FStartHz = 1000000;
    v.FEndHz = 2000000;
    for (int i = 0; i <= 10; ++i) v.FreqHz[i] = 1000000 + 100000.0 * i;
}

class EntryDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        f = &h.start(&clock);
        ASSERT_TRUE(h.showActive());
        // Replaces the sweep after the start, so the expected indices rest on these round
        // frequencies. The redraw at the end of the set-up brings the window into line with them.
        tenPoints(*h.vars);
        // Fixes the decimal sign whatever the machine's locale, since the tests type and compare
        // texts with a point.
        h.vars->DecimalChar = ".";
        f->DrawGraph();
    }
    TFormSaisie& dialog() { return h.app->windows().get<TFormSaisie>(); }

    // Types into the field as a user does and presses Enter.
    void typeAndEnter(const QString& text) {
        // The field may still hold an earlier text, such as one that was refused, and keyClicks
        // would add to it.
        dialog().EditSaisieFr->clear();
        QTest::keyClicks(dialog().EditSaisieFr, text);
        QTest::keyClick(dialog().EditSaisieFr, Qt::Key_Return);
    }

    WindowHarness h;
    InstantClock clock;
    TFormVna* f = nullptr;
};

TEST_F(EntryDialogTest, TypedMarkerFrequencyGoesToTheNearestPointLowerOnATie) {
    struct Case {
        const char* typed;
        int marker;
        int index;
    };
    // The points are 100 kHz apart: 1.050001 is 1 Hz past the middle of points 0 and 1 and so goes
    // to 1, while 1.97 lies 30 kHz from point 10 and 70 kHz from point 9.
    const Case cases[] = {
        {"1", 1, 0},          // the start itself
        {"1.05", 1, 0},       // halfway between 1.0 and 1.1: the lower point
        {"1.050001", 1, 1},
        {"1.25", 2, 2},       // halfway between 1.2 and 1.3
        {"1.97", 2, 10},
        {"2", 2, 10},         // the end: the last point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QCheckBox* box = c.marker == 1 ? f->TraceM1 : f->TraceM2;
        // Starts with the marker off, so that a checked box after the entry can only come from the
        // entry. The double click must open the dialog for a hidden marker too.
        box->setChecked(false);
        f->DrawGraph();
        QTest::mouseDClick(c.marker == 1 ? f->EditFrM1 : f->EditFrM2, Qt::LeftButton);
        ASSERT_TRUE(dialog().isVisible());
        EXPECT_FALSE(f->isEnabled());
        EXPECT_EQ(dialog().LabelPour->text(), box->text());
        typeAndEnter(c.typed);

        EXPECT_FALSE(dialog().isVisible());
        EXPECT_TRUE(f->isEnabled());
        EXPECT_EQ(c.marker == 1 ? h.vars->M1Index : h.vars->M2Index, c.index);
        // A typed frequency shows its marker without offering the big read-out.
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE((c.marker == 1 ? f->GrosM1 : f->GrosM2)->isEnabled());
        EXPECT_EQ(h.vars->InputMode, 0);
    }
    // Both markers on: the zoom is offered.
    EXPECT_TRUE(f->BpZoom->isEnabled());
}

TEST_F(EntryDialogTest, RefusedTextKeepsTheDialogOpenUntilCorrectedOrCancelled) {
    f->TraceM1->setChecked(true);
    // Point 4 is 1.4 MHz, an index that none of the refused texts could give by accident.
    h.vars->M1Index = 4;
    f->DrawGraph();
    const QString before = f->EditFrM1->text();
    f->EditFrM1DblClick();

    // Outside the sweep: silently ignored. A lone point: the conversion error.
    for (const char* typed : {"0.5", "2.000001", "."}) {
        // With a sweep from 1 to 2 MHz, 0.5 is below the start and 2.000001 is 1 Hz past the end,
        // so even the smallest step outside is refused and not moved to the last point.
        SCOPED_TRACE(typed);
        typeAndEnter(typed);
        EXPECT_TRUE(dialog().isVisible());
        EXPECT_FALSE(f->isEnabled());
        EXPECT_EQ(h.vars->M1Index, 4);
        EXPECT_EQ(f->EditFrM1->text(), before);
    }
    EXPECT_TRUE(h.saw("'.' is not a valid floating point value"));

    // Escape has to clean up as Cancel does: main window enabled, marker unmoved, InputMode back
    // to 0.
    QTest::keyClick(dialog().EditSaisieFr, Qt::Key_Escape);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(h.vars->M1Index, 4);
    EXPECT_EQ(h.vars->InputMode, 0);

    // OK on an empty field gives the window back and changes nothing.
    f->EditFrM1DblClick();
    QTest::mouseClick(dialog().BpOK, Qt::LeftButton);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(h.vars->M1Index, 4);
    EXPECT_EQ(h.vars->InputMode, 0);
}

TEST_F(EntryDialogTest, FieldTakesDigitsAndOnePointInTheLocalesForm) {
    for (const char* decimal : {".", ","}) {
        SCOPED_TRACE(decimal);
        h.vars->DecimalChar = decimal;
        f->EditFrM1DblClick();
        // Of these nine keys only 1, the point, 5 and 7 are kept. The typed point is stored as the
        // locale's sign, so the second round gives 1,57.
        QTest::keyClicks(dialog().EditSaisieFr, "1a.5-x 7e");
        EXPECT_EQ(dialog().EditSaisieFr->text(), QString("1") + decimal + "57");
        QTest::keyClick(dialog().EditSaisieFr, Qt::Key_Backspace);
        EXPECT_EQ(dialog().EditSaisieFr->text(), QString("1") + decimal + "5");
        // The field holds three characters here, so nine more digits would make twelve; the limit
        // of ten drops the last two.
        QTest::keyClicks(dialog().EditSaisieFr, "123456789");
        EXPECT_EQ(dialog().EditSaisieFr->text().size(), 10);
        dialog().BpCancelClick();
    }
}

// From the hardware's lowest frequency up to its highest with the x16 extender.
TEST_F(EntryDialogTest, BandCellKeepsOnlyValuesTheHardwareCanSweepWithAnExtender) {
    QWidget bands;   // stands for the band dialog, which the entry disables meanwhile
    bands.show();
    // One spy serves all the cases, so each round takes its own signal out again; a signal left
    // behind would be read as the next round's result.
    QSignalSpy closed(&dialog(), &TFormSaisie::closedWith);
    struct Case {
        const char* typed;
        bool cancel;
        const char* kept;
    };
    // Both limits are inclusive, and 2880 is 180 times 16. Unlike a marker entry, a value out of
    // range still closes the dialog, but with an empty text, the same as Cancel.
    const Case cases[] = {
        {"0.1", false, "0.1"},
        {"180", false, "180"},
        {"2880", false, "2880"},
        {"0.099999", false, ""},
        {"2880.1", false, ""},
        {"14.2", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Passing a window makes the dialog disable that one in place of the main window, which
        // therefore stays enabled in the checks below.
        dialog().Open(3, "pour :  20 m   Debut", &bands);
        EXPECT_FALSE(bands.isEnabled());
        EXPECT_TRUE(f->isEnabled());
        EXPECT_EQ(dialog().LabelTitre->text(), "Frequence en Mhz");
        QTest::keyClicks(dialog().EditSaisieFr, c.typed);
        c.cancel ? dialog().BpCancelClick() : dialog().BpOKClick();
        EXPECT_FALSE(dialog().isVisible());
        EXPECT_TRUE(bands.isEnabled());
        EXPECT_EQ(dialog().EditSaisieFr->text(), c.kept);
        ASSERT_FALSE(closed.isEmpty());
        const QList<QVariant> args = closed.takeFirst();
        EXPECT_EQ(args[0].toInt(), 3);
        EXPECT_EQ(args[1].toString(), c.kept);
        EXPECT_EQ(h.vars->InputMode, 0);
    }
}

TEST_F(EntryDialogTest, CableLengthGoesToItsActionWhichMayKeepTheDialogOpen) {
    std::vector<QString> given;
    bool accept = false;
    // The action's result decides whether the dialog closes. The lambda captures by reference, so
    // changing accept further down alters the answer of the action already installed.
    dialog().setCableLengthAction([&](const QString& text) {
        given.push_back(text);
        return accept;
    });
    dialog().Open(4, "");
    EXPECT_EQ(dialog().LabelTitre->text(), "Longueur du cable en metres.");
    EXPECT_FALSE(f->isEnabled());
    typeAndEnter("12.5");
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_EQ(h.vars->InputMode, 4);
    accept = true;
    // Enter without typing again: the refused text must still be in the field, which is why the
    // action receives 12.5 twice.
    QTest::keyClick(dialog().EditSaisieFr, Qt::Key_Return);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(given, (std::vector<QString>{"12.5", "12.5"}));
    EXPECT_EQ(h.vars->InputMode, 0);
}

// A calibration leaves InputMode at 1 or 2: a later rewrite of a marker box must not
// switch that marker on.
TEST_F(EntryDialogTest, LeftoverInputModeDoesNotSwitchAMarkerOn) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        QCheckBox* box = mode == 1 ? f->TraceM1 : f->TraceM2;
        // The redraw with the marker on fills its frequency box, so that the later redraw really
        // changes the box's text; that rewrite is what is being tested.
        box->setChecked(true);
        f->DrawGraph();
        h.vars->InputMode = static_cast<uint8_t>(mode);
        box->setChecked(false);
        f->DrawGraph();   // empties the box
        EXPECT_FALSE(box->isChecked());
        // The mode was set by hand with no dialog open to reset it, so it is cleared here before
        // the next round.
        h.vars->InputMode = 0;
    }
}

TEST(EntryDialogWindow, CentredOnTheMainWindowWithEveryCaptionWholeInFrenchAndEnglish) {
    // Four parent steps lead from this source file to the analyser folder, so the test needs the
    // source tree at the path it was compiled from.
    const std::filesystem::path english =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "lng" /
        "English.lng";
    for (const bool inEnglish : {false, true}) {
        SCOPED_TRACE(inEnglish ? "English" : "French");
        // A new harness for each language, since the language is chosen by the ini file, which has
        // to be in place before start().
        WindowHarness h;
        if (inEnglish) {
            QDir(h.dir().c_str()).mkdir("Lng");
            ASSERT_TRUE(QFile::copy(QString::fromStdString(english.string()), h.file("Lng/English.lng")));
            h.writeFile("Divo_dizuVOZ.ini", "[Configure]\r\nLanguage=English.lng\r\n");
        }
        TFormVna& f = h.start();
        ASSERT_TRUE(h.showActive());
        auto& dialog = h.app->windows().get<TFormSaisie>();
        // Modes 1 and 4 show the two different titles, and the second also brings a longer caption
        // that the window must make room for.
        for (uint8_t mode : {1, 4}) {
            dialog.Open(mode, mode == 1 ? f.TraceM1->text() : "pour :  Perso. 3   Marqueur 2");
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            EXPECT_EQ(dialog.windowTitle(), "Divo dizuVOZ");
            EXPECT_EQ(dialog.BpOK->text().toStdString(), "Ok");
            EXPECT_EQ(dialog.BpCancel->text().toStdString(), inEnglish ? "Cancel" : "Annuler");
            EXPECT_EQ(dialog.LabelTitre->text().toStdString(),
                      mode == 4 ? (inEnglish ? "Cable length in metres." : "Longueur du cable en metres.")
                                : (inEnglish ? "Frequency in MHz" : "Frequence en Mhz"));
            EXPECT_EQ(testsupport::captionsNotWhole(dialog), std::vector<std::string>{});
            const QRect main = f.frameGeometry();
            const QRect own = dialog.frameGeometry();
            // One pixel is allowed for rounding. With widths 801 and 400 the offset 200.5 rounds
            // to 200, and the whole-number centres come out as 400 and 399.
            EXPECT_LE(std::abs(own.center().x() - main.center().x()), 1);
            EXPECT_LE(std::abs(own.center().y() - main.center().y()), 1);
            dialog.BpCancelClick();
        }
    }
}

}  // namespace
