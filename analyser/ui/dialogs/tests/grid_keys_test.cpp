// The keyboard in the two string grids, the bands table and the velocity factors, opened
// from the main window as a user opens them: the arrow keys move from cell to cell, Tab and
// Shift+Tab move between the grid and the window's buttons, so that OK is reached from the
// keyboard; the velocity factors are still typed in their cells, through the factor
// column's key filter.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <gtest/gtest.h>

#include "analyser/core/bands.h"
#include "analyser/core/velocity_table.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_bandes.h"
#include "analyser/ui/dialogs/form_velo.h"
#include "analyser/ui/tests/window_harness.h"

using analyser::ui::AnalyserWindows;
using analyser::ui::test::WindowHarness;
using namespace std::chrono_literals;

namespace {

struct Grid {
    QWidget* window;
    QTableWidget* table;
    QPushButton* ok;
    QPushButton* cancel;
};

struct GridCase {
    const char* name;
    std::function<Grid(TFormVna&, AnalyserWindows&)> open;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

Grid bands(TFormVna& f, AnalyserWindows& w) {
    f.MBandespredefinisS->trigger();
    TFormBandes& d = w.get<TFormBandes>();
    return {&d, d.GrilleBande, d.BpOk, d.BpCancel};
}
Grid velocityFactors(TFormVna& f, AnalyserWindows& w) {
    f.MLongueur->trigger();
    f.BpListeVelo->click();
    TFormVelo& d = w.get<TFormVelo>();
    return {&d, d.Tableau, d.BpOK, d.BpCancel};
}

const GridCase kGrids[] = {{"Bands", bands}, {"VelocityFactors", velocityFactors}};

std::string focusName() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : "no focus";
}

// To whichever control has the focus, as the keyboard sends them: a cell's editor once
// the first key has opened it.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
void type(const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
}

class GridKeysTest : public ::testing::Test {
protected:
    // The grid's window, active, with the focus on the grid's given cell.
    Grid open(const GridCase& c, int row, int column) {
        TFormVna& form = h.start();
        h.vars->DecimalChar = ".";
        EXPECT_TRUE(h.showActive());
        const Grid g = c.open(form, h.app->windows());
        EXPECT_TRUE(g.window->isVisible());
        g.window->activateWindow();
        EXPECT_TRUE(testsupport::waitWithEvents(
            [&] { return QApplication::activeWindow() == g.window && QApplication::focusWidget(); }, 5s));
        g.table->setFocus(Qt::MouseFocusReason);
        g.table->setCurrentCell(row, column);
        return g;
    }

    WindowHarness h;
};

class KeysInGrid : public GridKeysTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(KeysInGrid, TabReachesOkAndShiftTabComesBack) {
    const Grid g = open(GetParam(), 2, 1);
    if (HasFatalFailure()) return;
    ASSERT_EQ(focusName(), g.table->objectName().toStdString());

    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), g.ok->objectName().toStdString());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), g.table->objectName().toStdString());
    EXPECT_EQ(g.table->currentRow(), 2) << "Tab moved within the grid";
    EXPECT_EQ(g.table->currentColumn(), 1) << "Tab moved within the grid";
    // Backwards out of the grid, and round to the grid again.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), g.cancel->objectName().toStdString());
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), g.table->objectName().toStdString());

    // From the keyboard alone: Tab, then Enter on OK closes the window.
    press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), g.ok->objectName().toStdString());
    press(Qt::Key_Return);
    EXPECT_FALSE(g.window->isVisible());
    EXPECT_TRUE(h.form().isEnabled());
}

TEST_P(KeysInGrid, ArrowKeysMoveFromCellToCell) {
    const Grid g = open(GetParam(), 0, 0);
    if (HasFatalFailure()) return;
    struct Move {
        Qt::Key key;
        int row, column;   // the current cell after the key
    };
    const Move moves[] = {
        {Qt::Key_Right, 0, 1}, {Qt::Key_Down, 1, 1}, {Qt::Key_Down, 2, 1},
        {Qt::Key_Left, 2, 0},  {Qt::Key_Up, 1, 0},
    };
    for (const Move& m : moves) {
        press(m.key);
        EXPECT_EQ(g.table->currentRow(), m.row);
        EXPECT_EQ(g.table->currentColumn(), m.column);
        EXPECT_EQ(focusName(), g.table->objectName().toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(GridKeys, KeysInGrid, ::testing::ValuesIn(kGrids),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// Typing in a cell opens its editor; Tab or Shift+Tab there keeps the typed text and leaves
// the grid as from the grid itself. The factor column takes digits and the point only.
TEST_F(GridKeysTest, VelocityFactorsAreTypedAndTabLeavesTheCellWithIt) {
    struct Case {
        const char* name;
        int row, column;
        const char* typed;
        const char* kept;   // the cell's text once Tab has left it
        Qt::KeyboardModifiers tab;
        bool toOk;          // Tab lands on OK, Shift+Tab on Cancel
    };
    const Case cases[] = {
        {"FactorThenTab", 15, 0, "0.7x5", "0.75", Qt::NoModifier, true},
        {"NoteThenShiftTab", 16, 1, "Mine 2", "Mine 2", Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid g = open({"VelocityFactors", velocityFactors}, c.row, c.column);
        if (HasFatalFailure()) return;
        auto& velo = static_cast<TFormVelo&>(*g.window);
        type(c.typed);
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "no cell editor";
        press(Qt::Key_Tab, c.tab);
        QCoreApplication::processEvents();   // the table commits an editor's text in a queued call
        EXPECT_EQ(g.table->item(c.row, c.column)->text(), c.kept);
        EXPECT_EQ(focusName(), (c.toOk ? g.ok : g.cancel)->objectName().toStdString());
        EXPECT_TRUE(velo.VeloModified);
        if (c.toOk) {
            press(Qt::Key_Return);
            EXPECT_FALSE(velo.isVisible());
            EXPECT_EQ(h.form().EditVelo->text(), c.kept);
            EXPECT_EQ(analyser::loadVelocityTable(*h.vars)[c.row + 1].factor, c.kept);
        } else {
            velo.BpCancelClick();
        }
        h.app.reset();
    }
}

// Tab and Shift+Tab move the focus; they change nothing, so OK then writes no table.
TEST_F(GridKeysTest, TabAloneChangesNoVelocityFactor) {
    const Grid g = open({"VelocityFactors", velocityFactors}, 3, 0);
    if (HasFatalFailure()) return;
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), g.ok->objectName().toStdString());
    press(Qt::Key_Return);
    EXPECT_FALSE(g.window->isVisible());
    EXPECT_EQ(h.form().EditVelo->text(), g.table->item(3, 0)->text());
    EXPECT_FALSE(h.folder().exists(QString::fromStdString(analyser::kVelocityFileName)));
}

}  // namespace
