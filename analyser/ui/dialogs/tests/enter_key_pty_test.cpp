// Enter in every window the main window opens, against the emulated instrument on a real
// pseudo-terminal: it presses the push button that has the focus, else the window's own
// default button, else nothing; never the window's first button, which the toolkit would
// pick in a dialog without a default button.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_apropos.h"
#include "analyser/ui/dialogs/form_bandes.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/dialogs/form_calibrage.h"
#include "analyser/ui/dialogs/form_couleurs.h"
#include "analyser/ui/dialogs/form_dds.h"
#include "analyser/ui/dialogs/form_gene.h"
#include "analyser/ui/dialogs/form_langue.h"
#include "analyser/ui/dialogs/form_saisie.h"
#include "analyser/ui/dialogs/form_sel_com.h"
#include "analyser/ui/dialogs/form_selectprn.h"
#include "analyser/ui/dialogs/form_velo.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/window_harness.h"

using analyser::ui::AnalyserWindows;
using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::WindowHarness;
using namespace std::chrono_literals;

namespace {

// One window as a user opens it, the focus where the user has it, and the button that
// Enter then presses (empty: none).
struct EnterCase {
    // Becomes the last part of the test's name through the generator passed to
    // INSTANTIATE_TEST_SUITE_P, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    // Runs once the main window is active. It returns the window that the two callbacks and the
    // key press then work on, and that window must already be visible.
    std::function<QWidget&(TFormVna&, AnalyserWindows&)> open;
    // Runs when the window is active and some widget has the focus. It may also type or click, and
    // an empty body tests the focus the window sets itself.
    std::function<void(QWidget&)> focus;
    // Compared with the button's objectName, not its caption, so it holds in either language.
    const char* pressed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

// The cast is unchecked: a case's focus callback must name the same window class that its open
// function returns.
template <class W>
W& as(QWidget& window) {
    return static_cast<W&>(window);
}

// Gives the focus directly with Tab as the reason; no Tab key is sent, so the cases don't depend
// on the window's tab order.
void tabTo(QWidget* button) { button->setFocus(Qt::TabFocusReason); }

QWidget& markerEntry(TFormVna& f, AnalyserWindows& w) {
    // A double click on the marker's frequency box, as the window system delivers it.
    QTest::mouseClick(f.EditFrM1, Qt::LeftButton);
    QTest::mouseDClick(f.EditFrM1, Qt::LeftButton);
    QTest::mouseRelease(f.EditFrM1, Qt::LeftButton);
    return w.get<TFormSaisie>();
}
QWidget& printerChoice(TFormVna& f, AnalyserWindows& w) {
    f.setPrintAvailable(true);   // the choice opens whatever printers there are
    f.MImprimer->trigger();
    return w.get<TFormSelectPRN>();
}
QWidget& velocityFactors(TFormVna& f, AnalyserWindows& w) {
    f.MLongueur->trigger();
    f.BpListeVelo->click();
    return w.get<TFormVelo>();
}
QWidget& calculator(TFormVna& f, AnalyserWindows& w) {
    f.BpCalcule->click();
    return w.get<TFormCalcule>();
}
// The window that the main window's menu item opens.
template <class W, QAction* TFormVna::*item>
QWidget& byMenu(TFormVna& f, AnalyserWindows& w) {
    (f.*item)->trigger();
    return w.get<W>();
}

// The calibration window of one step, opened again after the buttons `clicks` (with the
// mouse, in that order) ended an earlier opening.
template <QAction* TFormVna::*item, QPushButton* TFormCalibrage::*... clicks>
QWidget& calibrationOpenedAgain(TFormVna& f, AnalyserWindows& w) {
    // The same dialog object serves both openings, so this reference stays good for the second one
    // and is what the function returns.
    TFormCalibrage& calibration = w.get<TFormCalibrage>();
    (f.*item)->trigger();
    calibration.activateWindow();
    // Activation arrives through the event loop, hence the wait. EXPECT is used because an ASSERT
    // returns without a value, which a function returning a reference can't do.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return QApplication::activeWindow() == &calibration; }, 5s));
    (QTest::mouseClick(calibration.*clicks, Qt::LeftButton), ...);
    // The fold above clicks from left to right, for instance BpVnaOk1 and then BpVnaOk3. If the
    // dialog were still visible here, the second trigger would not test a new opening.
    EXPECT_FALSE(calibration.isVisible()) << "the earlier opening did not end";
    f.activateWindow();
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return QApplication::activeWindow() == &f; }, 5s));
    (f.*item)->trigger();
    return calibration;
}

// Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
// list widget, whose frame would shift it.
void clickItem(QListWidget* list, QListWidgetItem* item) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

const EnterCase kCases[] = {
    {"EntryEdit", markerEntry, [](QWidget& w) { QTest::keyClicks(as<TFormSaisie>(w).EditSaisieFr, "15"); }, "BpOK"},
    {"EntryCancelTabbedTo", markerEntry,
     [](QWidget& w) {
         QTest::keyClicks(as<TFormSaisie>(w).EditSaisieFr, "15");
         // The typed text stays in the field, so only the moved focus makes Enter press Cancel
         // here where the case before it gets OK.
         tabTo(as<TFormSaisie>(w).BpCancel);
     },
     "BpCancel"},
    {"CalibrationCancelTabbedTo", byMenu<TFormCalibrage, &TFormVna::MEtalonnageR1>,
     [](QWidget& w) { tabTo(as<TFormCalibrage>(w).BpCancel); }, "BpCancel"},
    // Each opening measures its step on Enter, the first as every later one.
    {"CalibrationTransmissionAsShown", byMenu<TFormCalibrage, &TFormVna::MEtalonnageT1>, [](QWidget&) {},
     "BpVnaOk1"},
    {"CalibrationReflectionAsShown", byMenu<TFormCalibrage, &TFormVna::MEtalonnageR1>, [](QWidget&) {},
     "BpVnaOk2"},
    {"CalibrationTransmissionAfterASave",
     calibrationOpenedAgain<&TFormVna::MEtalonnageT1, &TFormCalibrage::BpVnaOk1, &TFormCalibrage::BpVnaOk3>,
     [](QWidget&) {}, "BpVnaOk1"},
    {"CalibrationReflectionAfterASave",
     calibrationOpenedAgain<&TFormVna::MEtalonnageR1, &TFormCalibrage::BpVnaOk2, &TFormCalibrage::BpVnaOk3>,
     [](QWidget&) {}, "BpVnaOk2"},
    {"CalibrationReflectionAfterCancel",
     calibrationOpenedAgain<&TFormVna::MEtalonnageR1, &TFormCalibrage::BpCancel>, [](QWidget&) {}, "BpVnaOk2"},
    {"BandGrid", byMenu<TFormBandes, &TFormVna::MBandespredefinisS>,
     [](QWidget& w) { as<TFormBandes>(w).GrilleBande->setFocus(); }, ""},
    {"PrinterCancelTabbedTo", printerChoice, [](QWidget& w) { tabTo(as<TFormSelectPRN>(w).BpCancel); }, "BpCancel"},
    {"VelocityTable", velocityFactors, [](QWidget& w) { as<TFormVelo>(w).Tableau->setFocus(); }, ""},
    {"CalculatorEdit", calculator, [](QWidget& w) { as<TFormCalcule>(w).EditLCconnus->setFocus(); }, ""},
    {"CalculatorEqualsTabbedTo", calculator, [](QWidget& w) { tabTo(as<TFormCalcule>(w).BpEgale); }, "BpEgale"},
    // OK is greyed until a port is clicked: Enter presses nothing, not the search.
    {"PortList", byMenu<TFormSelCOM, &TFormVna::MPortSerie>,
     [](QWidget& w) { as<TFormSelCOM>(w).ListBoxCOM->setFocus(); }, ""},
    {"PortListAfterAClickOnTheChosenPort", byMenu<TFormSelCOM, &TFormVna::MPortSerie>,
     [](QWidget& w) {
         QListWidget* list = as<TFormSelCOM>(w).ListBoxCOM;
         // Clicks the row that is already current: the click itself has to enable OK, with no
         // change of row to do it.
         clickItem(list, list->currentItem());
     },
     "BpOk"},
    {"DdsTestFrequency", byMenu<TFormDDS, &TFormVna::MCalibrerDDS>,
     [](QWidget& w) {
         QLineEdit* edit = as<TFormDDS>(w).EditFRc;
         edit->setFocus();
         // Selects the old frequency so that the typed digits replace it instead of being added to
         // it.
         edit->selectAll();
         QTest::keyClicks(edit, "1000000");
     },
     ""},
    {"DdsPlusTabbedTo", byMenu<TFormDDS, &TFormVna::MCalibrerDDS>,
     [](QWidget& w) { tabTo(as<TFormDDS>(w).Buttons[0]); }, "Button1"},
    {"GeneratorCloseTabbedTo", byMenu<TFormGene, &TFormVna::MGenerateur>,
     [](QWidget& w) { tabTo(as<TFormGene>(w).BpFermer); }, "BpFermer"},
    {"LanguageList", byMenu<TFormLangue, &TFormVna::MLanguage>,
     [](QWidget& w) {
         QListWidget* list = as<TFormLangue>(w).FileListeLang;
         clickItem(list, list->findItems("English.lng", Qt::MatchExactly).value(0));
     },
     "BpOK"},
    {"ColoursCancelTabbedTo", byMenu<TFormCouleurs, &TFormVna::MCouleurs>,
     [](QWidget& w) { tabTo(as<TFormCouleurs>(w).BpCancel); }, "BpCancel"},
    {"AboutAsShown", byMenu<TFormApropos, &TFormVna::MApropos>, [](QWidget&) {}, "BpOk"},
};

// The instrument is built on the harness, so h must stay declared before it. Each case gets a
// fresh pair, and nothing a button changes reaches the next case.
class EnterInWindows : public ::testing::TestWithParam<EnterCase> {
protected:
    WindowHarness h;
    EmulatedInstrument instrument{h};
};

TEST_P(EnterInWindows, PressesTheFocusedButtonElseTheDefaultElseNothing) {
    const EnterCase& c = GetParam();
    // Must come before start(), so that the application starts with the shipped program folder;
    // the LanguageList case looks for English.lng in its list.
    h.programDir = WindowHarness::shippedProgramDir();
    TFormVna& form = h.start();
    ASSERT_TRUE(h.showActive());
    QWidget& window = c.open(form, h.app->windows());
    ASSERT_TRUE(window.isVisible());
    window.activateWindow();
    // Both conditions are needed: an active window may not have a focus widget yet, and the key
    // press below would then have no control to reach.
    ASSERT_TRUE(testsupport::waitWithEvents(
        [&] { return QApplication::activeWindow() == &window && QApplication::focusWidget(); }, 5s));
    c.focus(window);
    const QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && focused->window() == &window);
    const std::string focusName = focused->objectName().toStdString();

    std::vector<std::string> pressed;
    // Receiver of the connections below. Declared after the vector, it is destroyed first and
    // disconnects the lambdas, so a window that outlives this function can't write into a dead
    // vector.
    QObject spies;
    // Connected only now, after the window was opened and given its focus, so the clicks that led
    // here are not counted.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        QObject::connect(button, &QPushButton::clicked, &spies,
                         [&pressed, button] { pressed.push_back(button->objectName().toStdString()); });
    // Sent to the window and not to a widget, so that Qt itself finds the focus widget and passes
    // the key up to the dialog, as with a real key press.
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);

    std::vector<std::string> expected;
    // An empty name leaves the list empty, so any click fails the case. Comparing whole lists also
    // catches a button pressed twice or a second one pressed as well.
    if (*c.pressed) expected.emplace_back(c.pressed);
    EXPECT_EQ(pressed, expected) << "with the focus on " << focusName;
}

INSTANTIATE_TEST_SUITE_P(Windows, EnterInWindows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EnterCase>& info) { return info.param.name; });

}  // namespace
