// The velocity table and the L/C calculator against a fake main window.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFontMetricsF>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "analyser/core/language.h"
#include "analyser/core/velocity_table.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/dialogs/form_velo.h"
#include "analyser/ui/tests/fake_main_window_actions.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/captions.h"

using analyser::LangSlot;
using analyser::ui::AnalyserContext;
using analyser::ui::test::FakeMainWindowActions;
using analyser::ui::test::WindowHarness;

namespace {

class CableDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.start();
        V = h.vars;
        V->DecimalChar = ".";
        main.window.show();
    }
    // Types into a cell's editor; Return closes it.
    static void typeInto(TFormVelo& velo, int row, int column, const char* keys) {
        velo.Tableau->setCurrentCell(row, column);
        velo.Tableau->editItem(velo.Tableau->item(row, column));
        QLineEdit* editor = nullptr;   // earlier editors linger, hidden, until deleted
        for (QLineEdit* e : velo.Tableau->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();   // the table commits an editor's text in a queued call
    }
    AnalyserContext context() {
        const analyser::ui::AnalyserServices services = h.app->context();
        return AnalyserContext{services, main};
    }

    WindowHarness h;
    FakeMainWindowActions main;
    analyser::Variables* V = nullptr;
};

TEST_F(CableDialogsTest, VelocityTableOkTakesTheChosenRowAndSavesOnlyAfterTyping) {
    TFormVelo velo(context());
    velo.show();
    EXPECT_FALSE(main.window.isEnabled());
    EXPECT_EQ(velo.Tableau->item(1, 0)->text(), "0.80");
    EXPECT_EQ(velo.LabelTitre->text().toStdString(), V->LangText[LangSlot::VelocityTitle].str());

    // Choosing a row and OK without typing: the factor goes to the cable panel, no file.
    velo.Tableau->setCurrentCell(1, 1);
    EXPECT_EQ(velo.VeloRow, 2);
    EXPECT_TRUE(velo.VeloNotesColumn);
    velo.BpOKClick();
    EXPECT_TRUE(main.window.isEnabled());
    EXPECT_EQ(main.calls.back(), "setVelocityFactorText 0.80");
    EXPECT_TRUE(h.readFile(analyser::kVelocityFileName).isEmpty());

    // Typing into the factor column: letters are refused, the point is kept; OK saves.
    velo.show();
    typeInto(velo, 15, 0, "0x.9");
    EXPECT_EQ(velo.Tableau->item(15, 0)->text(), "0.9");
    EXPECT_TRUE(velo.VeloModified);
    velo.BpOKClick();
    EXPECT_EQ(main.calls.back(), "setVelocityFactorText 0.9");
    const analyser::VelocityTable saved = analyser::loadVelocityTable(*V);
    EXPECT_EQ(saved[16].factor, "0.9");
    EXPECT_EQ(saved[1].note, "RG 58, 122, 174, 213, 214, 217, 218, 219, 8");

    // An empty row keeps the factor but a typed note is still saved.
    velo.show();
    typeInto(velo, 17, 1, "Mine");
    const std::size_t callsBefore = main.calls.size();
    velo.BpOKClick();
    EXPECT_EQ(main.calls.size(), callsBefore);
    EXPECT_EQ(analyser::loadVelocityTable(*V)[18].note, "Mine");
}

// A table that cannot be written: the message names the file, the window stays open with
// the edits, and an OK once the file can be written saves them.
TEST_F(CableDialogsTest, VelocityTableStaysOpenWithTheEditsWhenTheWriteFails) {
    // A folder in the file's place stops the write even for root.
    ASSERT_TRUE(h.folder().mkdir(analyser::kVelocityFileName));
    TFormVelo velo(context());
    velo.show();
    typeInto(velo, 2, 1, "Mine");
    h.messages.clear();   // the start-up's, about files a new folder lacks
    velo.BpOKClick();
    EXPECT_EQ(h.texts(), std::vector<std::string>{"Impossible d'écrire dans " + h.dir() + "/" +
                                                  analyser::kVelocityFileName});
    EXPECT_TRUE(velo.isVisible());
    EXPECT_FALSE(main.window.isEnabled());
    EXPECT_TRUE(velo.VeloModified);
    EXPECT_EQ(velo.Tableau->item(2, 1)->text(), "Mine");

    ASSERT_TRUE(h.folder().rmdir(analyser::kVelocityFileName));
    velo.BpOKClick();
    EXPECT_FALSE(velo.isVisible());
    EXPECT_TRUE(main.window.isEnabled());
    EXPECT_EQ(h.texts().size(), 1u);
    EXPECT_EQ(analyser::loadVelocityTable(*V)[3].note, "Mine");
}

// Every note shows on one line in its cell, the built-in ones (the first is the longest)
// and one typed longer, with the item view's text margins on both sides.
TEST_F(CableDialogsTest, VelocityNotesShowWholeOnOneLine) {
    TFormVelo velo(context());
    velo.show();
    typeInto(velo, 5, 1, "Semi-rigid 0.141 inch, from the drawer under the bench");
    QCoreApplication::processEvents();   // the window takes the table's new width
    QTableWidget& table = *velo.Tableau;
    const QFontMetricsF metrics(table.font());
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString note = table.item(row, 1)->text();
        const QRect cell = table.visualItemRect(table.item(row, 1));
        EXPECT_LE(metrics.horizontalAdvance(note) + 2 * margin, cell.width()) << note.toStdString();
    }
    EXPECT_GE(table.viewport()->width(), table.columnWidth(0) + table.columnWidth(1))
        << "the table shows both columns without scrolling";
    EXPECT_TRUE(velo.rect().contains(table.geometry())) << "the window shows the whole table";
}

TEST_F(CableDialogsTest, CalculatorGivesThePartnerAtMarkerOne) {
    V->FreqHz[5] = 14000000;
    V->M1Index = 5;
    TFormCalcule calculator(context());
    calculator.show();
    EXPECT_TRUE(main.window.isEnabled());
    EXPECT_EQ(calculator.LabelFrM1->text(), "F : 14.000000 Mhz (M1)");
    struct Case {
        QString known;
        int unit;
        QString result;
    };
    const Case cases[] = {
        {"1", 0, "129.23 pF"},
        {"", 0, "8.62 pF"},                      // empty: 15 is taken
        {"129.23", 1, QString::fromUtf8("1.00 µH")},
    };
    for (const Case& c : cases) {
        calculator.EditLCconnus->setText(c.known);
        calculator.ComboBoxLC->setCurrentIndex(c.unit);
        QTest::mouseClick(calculator.BpEgale, Qt::LeftButton);
        EXPECT_EQ(calculator.EditLcResult->text(), c.result) << c.known.toStdString();
    }
    EXPECT_TRUE(h.messages.empty() || h.messages.size() <= 2u);   // start-up notes only

    // A zero value or a word is reported; the result keeps its text.
    const std::size_t before = h.messages.size();
    for (const char* bad : {"0", "abc"}) {
        calculator.EditLCconnus->setText(bad);
        QTest::mouseClick(calculator.BpEgale, Qt::LeftButton);
        EXPECT_EQ(calculator.EditLcResult->text(), QString::fromUtf8("1.00 µH"));
    }
    ASSERT_EQ(h.messages.size(), before + 2);
    EXPECT_EQ(h.messages.back().text, "'abc' is not a valid floating point value");
}

// The smallest values a known value of five characters gives, at the instrument's lowest
// frequency: a typed decimal, eighteen digits before the point and the scientific form
// (exponents). Each result shows whole, from its first digit.
TEST_F(CableDialogsTest, CalculatorShowsItsWidestResultWhole) {
    V->FreqHz[0] = V->FMinHz;
    V->M1Index = 0;
    TFormCalcule calculator(context());
    calculator.show();
    struct Case {
        QString known;
        int resultLength;   // at least, unit included
    };
    const Case cases[] = {
        {QString::fromStdString(V->DecimalChar) + "0001", 20},
        {"1E-11", 29},
        {"1E-99", 25},
    };
    for (const Case& c : cases) {
        for (int unit : {0, 1}) {
            SCOPED_TRACE(c.known.toStdString() + (unit == 0 ? " uH" : " pF"));
            calculator.EditLCconnus->setText(c.known);
            calculator.ComboBoxLC->setCurrentIndex(unit);
            QTest::mouseClick(calculator.BpEgale, Qt::LeftButton);
            const QString result = calculator.EditLcResult->text();
            ASSERT_GE(result.size(), c.resultLength) << result.toStdString();
            EXPECT_EQ(calculator.EditLcResult->cursorPosition(), 0);
            for (const std::string& fault : testsupport::captionsNotWhole(calculator)) ADD_FAILURE() << fault;
        }
    }
}

TEST_F(CableDialogsTest, CalculatorJumpsMoveMarkerOneAndSwrIsOffInTransmission) {
    V->Samples = 4;
    V->M2Index = 3;
    const double swr[] = {1.0, 3, 1.2, 1.2, 2};
    const double loss[] = {99, 5, 9, 1, 1};
    for (int i = 0; i <= 4; ++i) {
        V->SwrRatio[i] = swr[i];
        V->LossDb[i] = loss[i];
        V->FreqHz[i] = 1e6 * (i + 1);
    }
    TFormCalcule calculator(context());
    calculator.show();
    QTest::mouseClick(calculator.BpM1Swr, Qt::LeftButton);
    EXPECT_EQ(main.markers, std::make_pair(2, 3));
    QTest::mouseClick(calculator.BpM1dBMax, Qt::LeftButton);
    EXPECT_EQ(main.markers, std::make_pair(2, 3));
    QTest::mouseClick(calculator.BpM1dBmin, Qt::LeftButton);
    EXPECT_EQ(main.markers, std::make_pair(3, 3));

    calculator.hide();
    V->TransmissionMode = true;
    calculator.show();
    EXPECT_FALSE(calculator.BpM1Swr->isEnabled());
}

}  // namespace
