// The main window behind the windows it opens and after them, against the emulated
// instrument on a real pseudo-terminal: the graph keeps its colours while the window is
// disabled, and once a window has closed, or the program has disabled or hidden the
// control with the focus, the focus is back where it was or on "1 Sweep", so that Enter
// makes one sweep and never starts continuous sweeping.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_apropos.h"
#include "analyser/ui/dialogs/form_bandes.h"
#include "analyser/ui/dialogs/form_gene.h"
#include "analyser/ui/dialogs/form_saisie.h"
#include "analyser/ui/dialogs/form_selectprn.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/window_harness.h"
#include "platform/dialogs/message_box.h"
#include "platform/serial/serial_port.h"
#include "testing/qt_application.h"

using analyser::ui::AnalyserWindows;
using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::WindowHarness;
using namespace std::chrono_literals;

namespace {

bool isSweep(const dizuvoz::Command& c) { return c.count > 1; }

// A double click as the window system delivers it: a click, then the second press.
void doubleClick(QWidget* w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

std::string focusName() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : "no focus";
}

// Shows the program's real message boxes while alive and answers each with Enter, as a
// user does; the handler in force before comes back at the end.
class EnterOnMessageBoxes {
public:
    EnterOnMessageBoxes() : m_previous(platform::setMessageHandler({})) {
        platform::installMessageBoxes("Divo dizuVOZ");
        QObject::connect(&m_presser, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (box == m_pressed) {   // Enter did not close it: closed here, and reported
                enterFailed = true;
                box->done(QMessageBox::Ok);
                return;
            }
            texts.push_back(box->text().toStdString());
            m_pressed = box;
            QTest::keyClick(box, Qt::Key_Return);
        });
        m_presser.start(10);
    }
    ~EnterOnMessageBoxes() { platform::setMessageHandler(m_previous); }

    std::vector<std::string> texts;
    bool enterFailed = false;

private:
    platform::MessageHandler m_previous;
    QTimer m_presser;
    QMessageBox* m_pressed = nullptr;
};

class BehindDialogsTest : public ::testing::Test {
protected:
    TFormVna& f() { return h.form(); }
    AnalyserWindows& windows() { return h.app->windows(); }

    std::size_t sweepsSent() const {
        const auto sent = emulator->commands();
        return static_cast<std::size_t>(std::count_if(sent.begin(), sent.end(), isSweep));
    }
    // The window takes the keyboard, and the toolkit has given one of its controls the focus.
    static bool takesTheKeyboard(QWidget& window) {
        window.activateWindow();
        return testsupport::waitWithEvents(
            [&] { return QApplication::activeWindow() == &window && QApplication::focusWidget(); }, 5s);
    }
    bool mainWindowActive() { return takesTheKeyboard(f()); }
    // Enter from the keyboard, to whichever control of the active window has the focus;
    // true when it made exactly one sweep followed by the park, and left the loop idle.
    bool enterMakesOneSweep() {
        const std::size_t sweeps = sweepsSent();
        QTest::keyClick(f().windowHandle(), Qt::Key_Return);
        const bool swept = testsupport::waitWithEvents(
            [&] {
                const auto sent = emulator->commands();
                return sweepsSent() == sweeps + 1 && EmulatedInstrument::isPark(sent.back());
            },
            10s);
        return swept && sweepsSent() == sweeps + 1 && h.vars->Idle && !f().TimerBoucle->isActive();
    }

    WindowHarness h;
    EmulatedInstrument instrument{h, {}};
    dizuvoz::Emulator* emulator = instrument.emulator.get();
};

// One kind of window opened from the main window and closed again as a user does; the
// focus then belongs to `focused`.
struct WindowCase {
    const char* name;
    std::function<void(TFormVna&, AnalyserWindows&)> open;
    std::function<void(TFormVna&, AnalyserWindows&)> close;
    std::function<QWidget*(TFormVna&)> focused;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

QWidget* singleSweep(TFormVna& f) { return f.BpUneMesure; }

const WindowCase kWindows[] = {
    {"Generator", [](TFormVna& f, AnalyserWindows&) { f.MGenerateur->trigger(); },
     [](TFormVna&, AnalyserWindows& w) { QTest::mouseClick(w.get<TFormGene>().BpFermer, Qt::LeftButton); },
     singleSweep},
    // Closing the generator returns to the Antenna mode, which hides the velocity factor's
    // edit that had the focus.
    {"GeneratorFromCableLength",
     [](TFormVna& f, AnalyserWindows&) {
         f.MLongueur->trigger();
         QTest::mouseClick(f.EditVelo, Qt::LeftButton);
         f.MGenerateur->trigger();
     },
     [](TFormVna&, AnalyserWindows& w) { QTest::mouseClick(w.get<TFormGene>().BpFermer, Qt::LeftButton); },
     singleSweep},
    {"About", [](TFormVna& f, AnalyserWindows&) { f.MApropos->trigger(); },
     [](TFormVna&, AnalyserWindows& w) { QTest::mouseClick(w.get<TFormApropos>().BpOk, Qt::LeftButton); },
     singleSweep},
    {"AboutClosedWithEsc", [](TFormVna& f, AnalyserWindows&) { f.MApropos->trigger(); },
     [](TFormVna&, AnalyserWindows& w) { QTest::keyClick(&w.get<TFormApropos>(), Qt::Key_Escape); }, singleSweep},
    // The double click puts the focus on the marker's box, where it comes back.
    {"MarkerFrequencyEntry", [](TFormVna& f, AnalyserWindows&) { doubleClick(f.EditFrM1); },
     [](TFormVna&, AnalyserWindows& w) {
         TFormSaisie& entry = w.get<TFormSaisie>();
         QTest::keyClicks(entry.EditSaisieFr, "90");
         QTest::keyClick(entry.EditSaisieFr, Qt::Key_Return);
     },
     [](TFormVna& f) -> QWidget* { return f.EditFrM1; }},
    {"CableLengthEntry",
     [](TFormVna& f, AnalyserWindows&) {
         f.MLongueur->trigger();
         f.BpCoefLongClick();
     },
     [](TFormVna&, AnalyserWindows& w) { QTest::keyClick(w.get<TFormSaisie>().EditSaisieFr, Qt::Key_Escape); },
     singleSweep},
    {"PrinterChoice",
     [](TFormVna& f, AnalyserWindows&) {
         f.setPrintAvailable(true);   // the choice opens whatever printers there are
         f.MImprimer->trigger();
     },
     [](TFormVna&, AnalyserWindows& w) { QTest::mouseClick(w.get<TFormSelectPRN>().BpCancel, Qt::LeftButton); },
     singleSweep},
};

class EnterAfterWindow : public BehindDialogsTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EnterAfterWindow, MakesOneSweepWithTheFocusWhereItWas) {
    const WindowCase& c = GetParam();
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);   // a loop started by mistake would sweep at once
    ASSERT_TRUE(h.showActive());

    ASSERT_EQ(QApplication::focusWidget(), form.BpUneMesure) << "at start-up";
    c.open(form, windows());
    ASSERT_FALSE(form.isEnabled()) << "the window did not open over the main window";
    c.close(form, windows());
    ASSERT_TRUE(form.isEnabled());
    ASSERT_TRUE(mainWindowActive());
    EXPECT_EQ(focusName(), c.focused(form)->objectName().toStdString());
    EXPECT_TRUE(enterMakesOneSweep());
}

INSTANTIATE_TEST_SUITE_P(BehindDialogs, EnterAfterWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// A real message box over the generator, which then ends at once: the port is held by
// another program. Enter closes the box, and the next Enter sweeps once.
TEST_F(BehindDialogsTest, EnterAfterAWindowAndItsMessageBoxMakesOneSweep) {
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);
    ASSERT_TRUE(h.showActive());
    std::optional<platform::SerialPort> holder(std::in_place);
    holder->open(emulator->slavePath(), {});
    {
        EnterOnMessageBoxes boxes;
        form.MGenerateur->trigger();
        EXPECT_FALSE(boxes.enterFailed);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_FALSE(windows().get<TFormGene>().isVisible());
    }
    holder.reset();
    ASSERT_TRUE(form.isEnabled());
    ASSERT_TRUE(mainWindowActive());
    EXPECT_EQ(focusName(), "BpUneMesure");
    EXPECT_TRUE(enterMakesOneSweep());
}

// The control that had the focus is back unless it was disabled meanwhile; "1 Sweep"
// then takes it.
TEST_F(BehindDialogsTest, FocusGoesBackToItsControlOrToOneSweepWhenThatWasDisabled) {
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);
    ASSERT_TRUE(h.showActive());
    TFormApropos& about = windows().get<TFormApropos>();
    struct Case {
        QWidget* focused;
        bool disabledMeanwhile;
        QWidget* expected;
    };
    const Case cases[] = {
        {form.EditEchantillons, false, form.EditEchantillons},
        {form.TraceSWR, false, form.TraceSWR},
        {form.EditCalageRl, true, form.BpUneMesure},
        {form.BpMesureBoucle, true, form.BpUneMesure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused->objectName().toStdString());
        c.focused->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.focused);
        form.MApropos->trigger();
        ASSERT_FALSE(form.isEnabled());
        if (c.disabledMeanwhile) c.focused->setEnabled(false);
        QTest::mouseClick(about.BpOk, Qt::LeftButton);
        ASSERT_TRUE(mainWindowActive());
        EXPECT_EQ(focusName(), c.expected->objectName().toStdString());
        EXPECT_TRUE(enterMakesOneSweep());
        c.focused->setEnabled(true);
    }
}

// A sweep disables "1 Sweep" and the range edits while it runs; the focus is where it was
// once it is over, not on the samples edit, where typed digits would go.
TEST_F(BehindDialogsTest, ASweepLeavesTheFocusWhereItWas) {
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);
    ASSERT_TRUE(h.showActive());
    for (QWidget* focused : {static_cast<QWidget*>(form.BpUneMesure), static_cast<QWidget*>(form.EditFrDebut),
                             static_cast<QWidget*>(form.TraceSWR)}) {
        SCOPED_TRACE(focused->objectName().toStdString());
        focused->setFocus();
        ASSERT_TRUE(mainWindowActive());
        ASSERT_EQ(QApplication::focusWidget(), focused);
        EXPECT_TRUE(enterMakesOneSweep());
        EXPECT_EQ(focusName(), focused->objectName().toStdString());
    }
}

// The user puts the focus on a control, then does what makes the program disable or hide
// that control; the focus is then on `focused`.
struct TakenFocusCase {
    const char* name;
    std::function<void(TFormVna&)> act;
    const char* focused;
};

void PrintTo(const TakenFocusCase& c, std::ostream* os) { *os << c.name; }

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
void key(TFormVna& f, int key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(f.windowHandle(), static_cast<Qt::Key>(key), modifiers);
}
void bothMarkersOn(TFormVna& f) {
    click(f.TraceM1);
    click(f.TraceM2);
    ASSERT_TRUE(f.BpZoom->isEnabled());
}
// A few loop sweeps, then Esc stops the loop.
void loopThenEsc(TFormVna& f) {
    ASSERT_FALSE(f.vars().Idle);
    const uint16_t samples = f.vars().Samples;
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return f.TimerBoucle->isActive(); }, 10s));
    ASSERT_EQ(f.vars().Samples, samples);
    key(f, Qt::Key_Escape);
    ASSERT_TRUE(f.vars().Idle);
}

// The unzoom disables its own button, then sweeps.
void unZoomClicked(TFormVna& f) {
    bothMarkersOn(f);
    click(f.BpZoom);
    click(f.BpunZoom);
    ASSERT_FALSE(f.BpunZoom->isEnabled());
}

const TakenFocusCase kTakenFocus[] = {
    {"UnZoomClicked", unZoomClicked, "BpUneMesure"},
    // Without a sweep while the loop runs; the loop's end gives the inputs back.
    {"UnZoomClickedDuringTheLoop",
     [](TFormVna& f) {
         bothMarkersOn(f);
         click(f.BpZoom);
         key(f, Qt::Key_F12);
         click(f.BpunZoom);
         ASSERT_FALSE(f.BpunZoom->isEnabled());
         loopThenEsc(f);
     },
     "BpUneMesure"},
    // Its sweep locks "1 Sweep" and the range edits, not the zoom's button, which keeps the
    // focus the click gave it and takes Enter itself: one more zoom, one sweep.
    {"ZoomClicked",
     [](TFormVna& f) {
         bothMarkersOn(f);
         click(f.BpZoom);
         ASSERT_TRUE(f.BpunZoom->isEnabled()) << "no zoom";
     },
     "BpZoom"},
    {"MarkerBoxDisabledByTheCableLossMode",
     [](TFormVna& f) {
         click(f.TraceM1);
         key(f, Qt::Key_P, Qt::ControlModifier);
         ASSERT_FALSE(f.TraceM1->isEnabled());
     },
     "BpUneMesure"},
    {"BigReadoutHiddenByTheCableLengthMode",
     [](TFormVna& f) {
         click(f.TraceM1);
         click(f.GrosM1);
         key(f, Qt::Key_L, Qt::ControlModifier);
         ASSERT_FALSE(f.GrosM1->isVisible());
     },
     "BpUneMesure"},
    // The loop locks the range edits while it runs.
    {"StartEditLockedByTheLoop",
     [](TFormVna& f) {
         click(f.EditFrDebut);
         key(f, Qt::Key_F12);
         ASSERT_FALSE(f.EditFrDebut->isEnabled());
         loopThenEsc(f);
     },
     "EditFrDebut"},
    // A focus the user moves meanwhile stays where the user put it.
    {"MovedByTheUserDuringTheLoop",
     [](TFormVna& f) {
         click(f.EditFrDebut);
         key(f, Qt::Key_F12);
         click(f.TraceSWR);
         loopThenEsc(f);
     },
     "TraceSWR"},
    {"SingleSweepButtonLockedByTheLoop",
     [](TFormVna& f) {
         key(f, Qt::Key_F12);
         loopThenEsc(f);
     },
     "BpUneMesure"},
    // Space during the loop does nothing: it makes no single sweep, and no control takes
    // it, not the SWR box further down the tab order.
    {"SpaceDuringTheLoop",
     [](TFormVna& f) {
         ASSERT_TRUE(f.TraceSWR->isChecked());
         key(f, Qt::Key_F12);
         ASSERT_TRUE(testsupport::waitWithEvents([&] { return f.TimerBoucle->isActive(); }, 10s));
         key(f, Qt::Key_Space);
         EXPECT_TRUE(f.TraceSWR->isChecked()) << "Space reached " << focusName();
         EXPECT_FALSE(f.vars().Idle) << "a single sweep ran";
         loopThenEsc(f);
         EXPECT_TRUE(f.TraceSWR->isChecked());
     },
     "BpUneMesure"},
};

class EnterAfterFocusTaken : public BehindDialogsTest, public ::testing::WithParamInterface<TakenFocusCase> {};

TEST_P(EnterAfterFocusTaken, MakesOneSweep) {
    const TakenFocusCase& c = GetParam();
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);
    ASSERT_TRUE(h.showActive());
    ASSERT_EQ(focusName(), "BpUneMesure") << "at start-up";
    c.act(form);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(mainWindowActive());
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return focusName() == c.focused; }, 5s)) << focusName();
    EXPECT_TRUE(enterMakesOneSweep());
}

INSTANTIATE_TEST_SUITE_P(BehindDialogs, EnterAfterFocusTaken, ::testing::ValuesIn(kTakenFocus),
                         [](const ::testing::TestParamInfo<TakenFocusCase>& info) { return info.param.name; });

// The same while another program's window is the active one: a click on the main window
// sweeps before the window system activates it, and the focus it then finds is the one the
// click gave, not the samples edit further down the tab order, where typed digits would go.
TEST_F(BehindDialogsTest, AClickInAnInactiveWindowLeavesTheFocusWhereItWas) {
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);
    ASSERT_TRUE(h.showActive());
    struct Case {
        const char* name;
        std::function<void(TFormVna&)> act;   // clicks only: the keys go to the active window
        QWidget* focused;
    };
    const Case cases[] = {
        {"OneSweep", [](TFormVna& f) { click(f.BpUneMesure); }, form.BpUneMesure},
        {"UnZoom", unZoomClicked, form.BpUneMesure},
    };
    QWidget other;   // with a control of its own, which takes the focus there
    other.setWindowTitle("another program");
    other.resize(200, 100);
    QLineEdit otherEdit(&other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.show();
        ASSERT_TRUE(takesTheKeyboard(other));
        const std::size_t sweeps = sweepsSent();
        c.act(form);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(form.isActiveWindow());
        EXPECT_GT(sweepsSent(), sweeps);
        EXPECT_TRUE(testsupport::waitWithEvents([&] { return form.focusWidget() == c.focused; }, 5s))
            << (form.focusWidget() ? form.focusWidget()->objectName().toStdString() : "no focus");
        other.hide();
        ASSERT_TRUE(mainWindowActive());
        EXPECT_EQ(focusName(), c.focused->objectName().toStdString());
        EXPECT_TRUE(enterMakesOneSweep());
    }
}

// The band table disables itself while its entry dialog is open, and gets its focus back.
TEST_F(BehindDialogsTest, BandTableGetsItsFocusBackAfterItsEntry) {
    TFormVna& form = h.start();
    ASSERT_TRUE(h.showActive());
    TFormBandes& bands = windows().get<TFormBandes>();
    form.MBandespredefinisS->trigger();
    ASSERT_TRUE(bands.isVisible());
    ASSERT_TRUE(takesTheKeyboard(bands));
    QTableWidgetItem* cell = bands.GrilleBande->item(5, 1);
    doubleClick(bands.GrilleBande->viewport(), bands.GrilleBande->visualItemRect(cell).center());
    TFormSaisie& entry = windows().get<TFormSaisie>();
    ASSERT_TRUE(entry.isVisible());
    ASSERT_FALSE(bands.isEnabled());
    QTest::keyClicks(entry.EditSaisieFr, "14.1");
    QTest::keyClick(entry.EditSaisieFr, Qt::Key_Return);
    ASSERT_TRUE(bands.isEnabled());
    // Its own, before the window system activates it again: the toolkit would give the
    // focus to the window's first control then.
    EXPECT_EQ(bands.focusWidget(), bands.GrilleBande);
    EXPECT_EQ(cell->text().toStdString(), "14" + h.vars->DecimalChar + "1");   // "." typed as the desktop's separator
    ASSERT_TRUE(takesTheKeyboard(bands));
    EXPECT_EQ(focusName(), "GrilleBande");
    bands.BpCancelClick();
}

// The graph is a measurement, not a control: behind a dialog it keeps the colours of its
// curves, markers and legend, pixel for pixel.
TEST_F(BehindDialogsTest, GraphKeepsItsColoursWhileTheWindowIsDisabled) {
    TFormVna& form = h.start();
    ASSERT_TRUE(h.showActive());
    form.TraceM1->setChecked(true);
    form.TraceMini->setChecked(true);
    ASSERT_TRUE(analyser::ui::test::sweepTenToTwentyMHz(form));
    const QImage enabled = form.Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb swr = form.ShapeSwr->palette().color(QPalette::Window).rgb();   // the legend's
    int swrPixels = 0;
    for (int y = 0; y < enabled.height(); ++y)
        for (int x = 0; x < enabled.width(); ++x) swrPixels += enabled.pixel(x, y) == swr;
    ASSERT_GT(swrPixels, 100) << "no SWR curve to compare";

    form.MApropos->trigger();
    ASSERT_FALSE(form.isEnabled());
    const QImage disabled = form.Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(disabled == enabled) << "the graph greys behind the dialog";
    windows().get<TFormApropos>().BpOkClick();
}

}  // namespace
