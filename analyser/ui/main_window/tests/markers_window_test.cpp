// Markers, hover read-out, switches and zoom in the main window, driven by mouse and
// buttons; the zoom and the band markers against the emulated instrument.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

#include "analyser/core/markers.h"
#include "analyser/ui/dialogs/form_langue.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/core/tests/link_clocks.h"
#include "analyser/ui/tests/window_harness.h"
#include "emulators/dizuvoz/emulator.h"

using analyser::ui::test::EmulatedInstrument;
using analyser::test::InstantClock;
using analyser::ui::test::WindowHarness;
using namespace std::chrono_literals;

namespace {

// The window as it starts without an instrument: 1 to 180 MHz in 500 points 358 kHz
// apart, a 670 x 390 graph whose plot columns 46 to 619 hold points 0 to 500.
class MarkersTest : public ::testing::Test {
protected:
    // Both pointers are null until start() has returned, and a failed assertion here keeps the
    // test body from running. The window must be shown and active because the tests send it real
    // mouse events.
    void SetUp() override {
        f = &h.start(&clock);
        v = h.vars;
        ASSERT_TRUE(h.showActive());
    }
    // Coordinates are those of the graph widget, not of the window. The default row 200 lies well
    // inside the plot, so a test that gives only x depends on the column alone.
    void click(Qt::MouseButton button, int x, int y = 200, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(f->Image, button, mods, QPoint(x, y));
    }
    // Each redraw shows a new picture.
    qint64 picture() const { return f->Image->pixmap().cacheKey(); }
    // Reads panels 1 to 7 in order. Callers filter for non-blank texts to count how many read-outs
    // a mode fills, or join them to see that all are empty.
    QStringList panels() const {
        QStringList texts;
        for (int p = 1; p <= 7; ++p) texts << f->BarrePanels[p]->text();
        return texts;
    }

    WindowHarness h;
    InstantClock clock;
    TFormVna* f = nullptr;
    analyser::Variables* v = nullptr;
};

TEST_F(MarkersTest, ClicksOnTheGraphPlaceTheMarkersInsideThePlotColumnsOnly) {
    // Column 46 is the first of the plot and gives point 0. A click on the graph checks the
    // marker's box but does not offer its big read-out, unlike a click on the box itself; zoom
    // waits for the second marker.
    click(Qt::LeftButton, 46);
    EXPECT_EQ(v->M1Index, 0);
    EXPECT_TRUE(f->TraceM1->isChecked());
    EXPECT_FALSE(f->GrosM1->isEnabled());
    EXPECT_FALSE(f->BpZoom->isEnabled());

    click(Qt::RightButton, 619, 5);   // the row is not checked
    EXPECT_EQ(v->M2Index, 500);
    EXPECT_TRUE(f->TraceM2->isChecked());
    EXPECT_TRUE(f->BpZoom->isEnabled());

    // Column 333 is 287 columns into the 573 steps of the plot: 287 x 500 / 573 = 250.4, and the
    // click takes the next point up, 251.
    click(Qt::LeftButton, 333);
    EXPECT_EQ(v->M1Index, 251);

    // The columns just outside either edge. Besides the unchanged markers, the unchanged picture
    // key shows that such a click does not even redraw.
    for (int x : {45, 620}) {
        SCOPED_TRACE(x);
        const qint64 before = picture();
        click(Qt::LeftButton, x);
        click(Qt::RightButton, x);
        EXPECT_EQ(v->M1Index, 251);
        EXPECT_EQ(v->M2Index, 500);
        EXPECT_EQ(picture(), before);
    }
}

TEST_F(MarkersTest, MiddleClickTogglesTheMemoLineEvenBesideThePlot) {
    // Column 10 is left of the plot, yet the click counts because only the row matters here. Row
    // 60 is 40 rows below row 20, where the plot begins, so the ratio is 350 / 40 = 8.75.
    click(Qt::MiddleButton, 10, 60);
    EXPECT_TRUE(v->MemoOn);
    EXPECT_DOUBLE_EQ(v->MemoRatio, 350.0 / 40);
    click(Qt::MiddleButton, 300, 60);
    EXPECT_FALSE(v->MemoOn);
    // The line is off when the loop begins, so a click that was wrongly accepted would switch it
    // on and show at once.
    for (int y : {20, 370}) {   // the top 21 and bottom 20 rows never hold it
        click(Qt::MiddleButton, 300, y);
        EXPECT_FALSE(v->MemoOn) << y;
    }
    EXPECT_FALSE(f->TraceM1->isChecked());
    EXPECT_FALSE(f->TraceM2->isChecked());
}

// The modifier picks the marker and the button the direction: Ctrl steps M1, Shift steps M2, left
// goes down one point and right goes up one. The four small buttons do the same, P up and M down.
TEST_F(MarkersTest, CtrlAndShiftClicksAndTheButtonsStepAShownMarkerWithinTheSweep) {
    // Hidden markers do not move, and nothing is redrawn.
    const qint64 hidden = picture();
    // The indexes are read instead of assumed, since a hidden marker may rest on any point. All
    // four attempts that follow step upwards.
    const int m1 = v->M1Index, m2 = v->M2Index;
    click(Qt::RightButton, 300, 200, Qt::ControlModifier);
    click(Qt::RightButton, 300, 200, Qt::ShiftModifier);
    for (QToolButton* b : {f->BpM1P, f->BpM2P}) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(v->M1Index, m1);
    EXPECT_EQ(v->M2Index, m2);
    EXPECT_EQ(picture(), hidden);

    // Puts the markers on the two ends, 0 and 500, so that the steps below meet both limits.
    click(Qt::LeftButton, 46);
    click(Qt::RightButton, 619);
    struct Step {
        std::function<void()> act;
        int m1, m2;
    };
    // The steps build on each other: each expected pair follows from the one before, so inserting,
    // removing or reordering an entry changes the values after it.
    const Step steps[] = {
        {[&] { click(Qt::LeftButton, 300, 200, Qt::ControlModifier); }, 0, 500},   // at the limit: stays, redraws
        {[&] { click(Qt::RightButton, 300, 200, Qt::ControlModifier); }, 1, 500},
        {[&] { click(Qt::RightButton, 300, 200, Qt::ShiftModifier); }, 1, 500},
        {[&] { click(Qt::LeftButton, 300, 200, Qt::ShiftModifier); }, 1, 499},
        {[&] { QTest::mouseClick(f->BpM1M, Qt::LeftButton); }, 0, 499},
        {[&] { QTest::mouseClick(f->BpM1M, Qt::LeftButton); }, 0, 499},
        {[&] { QTest::mouseClick(f->BpM2P, Qt::LeftButton); }, 0, 500},
        {[&] { QTest::mouseClick(f->BpM2P, Qt::LeftButton); }, 0, 500},
        {[&] { QTest::mouseClick(f->BpM1P, Qt::LeftButton); }, 1, 500},
        {[&] { QTest::mouseClick(f->BpM2M, Qt::LeftButton); }, 1, 499},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        const qint64 before = picture();
        s.act();
        EXPECT_EQ(v->M1Index, s.m1);
        EXPECT_EQ(v->M2Index, s.m2);
        // Holds for the steps at a limit as well: the index stays, but a shown marker still causes
        // a redraw.
        EXPECT_NE(picture(), before);
    }
    // A middle click with Ctrl does nothing.
    const qint64 before = picture();
    click(Qt::MiddleButton, 300, 60, Qt::ControlModifier);
    EXPECT_FALSE(v->MemoOn);
    EXPECT_EQ(picture(), before);
}

// Quick presses, 150 ms apart, through the window system's path: the toolkit turns
// every second one into a double click, and each must still count.
TEST_F(MarkersTest, QuickClicksEachCount) {
    // QTest::mouseClick on a widget would bypass the window, so the events are given to the window
    // itself with hand-made timestamps. Double clicks are recognised from the time between
    // presses, which is why the clock is advanced here and not by waiting.
    const auto quickClicks = [&](Qt::MouseButton button, Qt::KeyboardModifiers mods, int count) {
        QWindow* window = f->windowHandle();
        // The event enters at the window, so the point is needed in window and in screen
        // coordinates, not in those of the graph.
        const QPointF local = f->Image->mapTo(f, QPoint(300, 200));
        const QPointF global = f->Image->mapToGlobal(QPoint(300, 200));
        for (int i = 0; i < count; ++i) {
            // Moves QTest's own time stamp, so that later QTest clicks carry on from a later time
            // than these events.
            QTest::lastMouseTimestamp += 150;
            qt_handleMouseEvent(window, local, global, button, button, QEvent::MouseButtonPress, mods,
                                QTest::lastMouseTimestamp);
            QTest::lastMouseTimestamp += 1;
            qt_handleMouseEvent(window, local, global, Qt::NoButton, button, QEvent::MouseButtonRelease, mods,
                                QTest::lastMouseTimestamp);
            // Lets each press and release be handled before the next pair is sent.
            QCoreApplication::processEvents();
        }
        QTest::lastMouseTimestamp += 1000;   // the next click starts afresh
    };
    // Both markers start on the same point in the middle of the sweep, near 222, so four steps
    // either way cannot run into a limit and hide a lost click.
    click(Qt::LeftButton, 300);
    click(Qt::RightButton, 300);
    const int m1 = v->M1Index, m2 = v->M2Index;

    // Four presses make two double clicks; if those were ignored the marker would move by 2
    // instead of 4.
    quickClicks(Qt::RightButton, Qt::ShiftModifier, 4);
    EXPECT_EQ(v->M2Index, m2 + 4);
    quickClicks(Qt::LeftButton, Qt::ShiftModifier, 4);
    EXPECT_EQ(v->M2Index, m2);
    quickClicks(Qt::RightButton, Qt::ControlModifier, 4);
    EXPECT_EQ(v->M1Index, m1 + 4);
    quickClicks(Qt::LeftButton, Qt::ControlModifier, 3);
    EXPECT_EQ(v->M1Index, m1 + 1);
    ASSERT_FALSE(v->MemoOn);
    // An odd count: three toggles from off end on, whereas losing the middle press would leave two
    // and end off.
    quickClicks(Qt::MiddleButton, Qt::NoModifier, 3);
    EXPECT_TRUE(v->MemoOn);
    // A plain click places the marker again on every press: still on the clicked point.
    quickClicks(Qt::LeftButton, Qt::NoModifier, 2);
    EXPECT_EQ(v->M1Index, m1);
}

// Alt+click puts a marker on the chosen band's default; Ctrl+Shift+click does the same
// where the window manager takes Alt+click for itself. Antenna mode with a band only.
TEST_F(MarkersTest, AltOrCtrlShiftClickPutsAMarkerOnTheBandDefault) {
    v->BandIndex = 6;   // 20 m: markers at 14 and 14.35 MHz
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::AltModifier),
                                       Qt::KeyboardModifiers(Qt::AltModifier | Qt::ControlModifier),
                                       Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        SCOPED_TRACE(int(mods));
        // Setting the boxes from code does not run their mouse handler, so indexes, boxes and
        // picture are each reset by hand. Without this, a later modifier combination could pass on
        // what the earlier one left.
        v->M1Index = v->M2Index = 0;
        f->TraceM1->setChecked(false);
        f->TraceM2->setChecked(false);
        f->DrawGraph();
        // Column 500 is near point 397, far from the band, so a click treated as a plain one would
        // give a clearly different index.
        click(Qt::LeftButton, 500, 200, mods);
        click(Qt::RightButton, 500, 200, mods);
        click(Qt::MiddleButton, 500, 60, mods);
        EXPECT_EQ(v->M1Index, 36);   // 13.888 MHz is nearer 14 than 14.246
        // With points 358 kHz apart, point 36 is 13.888 MHz and point 37 is 14.246 MHz. The second
        // marker's 14.35 MHz is nearer to point 37 than to point 38 at 14.604 MHz.
        EXPECT_EQ(v->M2Index, 37);
        EXPECT_TRUE(f->TraceM1->isChecked());
        EXPECT_TRUE(f->TraceM2->isChecked());
        EXPECT_TRUE(f->BpZoom->isEnabled());
        EXPECT_FALSE(v->MemoOn);
        EXPECT_EQ(v->InputMode, 0);
    }

    // No band, or another mode: nothing but the length box's colour.
    for (bool noBand : {true, false}) {
        SCOPED_TRACE(noBand);
        v->BandIndex = noBand ? 0 : 6;
        if (!noBand) f->MPerteClick();
        // Point 3 is neither the band default, 36, nor near the clicked column, so either kind of
        // placement would show.
        v->M1Index = 3;
        // Painting the box red first makes the click visible: its return to white proves that the
        // click was handled although no marker moved.
        QPalette red = f->EditLong->palette();
        red.setColor(QPalette::Base, Qt::red);
        f->EditLong->setPalette(red);
        click(Qt::LeftButton, 500, 200, Qt::AltModifier);
        click(Qt::RightButton, 500, 200, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(v->M1Index, 3);
        EXPECT_EQ(f->EditLong->palette().color(QPalette::Base), QColor(Qt::white));
    }
}

TEST_F(MarkersTest, HoverShowsThePointBelowTheClickedOneInsideThePlot) {
    f->DrawGraph();
    // A known ramp replaces the SWR after drawing, so the read-out must come from the array and
    // not from the picture. Samples counts steps, hence the inclusive bound; point 250 becomes 1 +
    // 2.5 = 3.50.
    for (int i = 0; i <= v->Samples; ++i) v->SwrRatio[i] = 1 + i / 100.0;
    QTest::mouseMove(f->Image, QPoint(333, 100));   // a click here picks point 251
    const QString point = QString::fromStdString(v->DecimalChar);
    // Point 250 is 1 MHz + 250 x 0.358 MHz = 90.5 MHz. The decimal character is taken from the
    // program so that the check holds for point and comma alike.
    EXPECT_EQ(f->BarrePanels[1]->text(), "  90" + point + "500000 Mhz");
    EXPECT_EQ(f->BarrePanels[2]->text(), " Swr : 3" + point + "50");
    EXPECT_EQ(panels().filter(QRegularExpression("\\S")).size(), 7);
    // The widest values still show whole at the design size: 2880 MHz under the x16
    // extender, and the limits of the instrument's words.
    ASSERT_EQ(f->width(), 800);
    v->FreqHz[250] = 2879999999;
    v->SwrRatio[250] = 99999;
    v->ZAbsOhm[250] = 64953.71;
    v->LossDb[250] = 102.95;
    v->PhaseDeg[250] = -180;
    v->RsOhm[250] = 64953.71;
    v->XsOhm[250] = -26022.77;
    // Changing the arrays does not refresh the panels. The pointer leaves column 333 and comes
    // back so that a new move event writes the texts again.
    QTest::mouseMove(f->Image, QPoint(334, 100));
    QTest::mouseMove(f->Image, QPoint(333, 100));
    // The layout adapts to the new texts through posted events, so they must run before widths are
    // compared.
    QCoreApplication::processEvents();
    for (int p = 1; p <= 7; ++p)
        EXPECT_GE(f->BarrePanels[p]->width(), f->BarrePanels[p]->sizeHint().width())
            << f->BarrePanels[p]->text().toStdString();

    QTest::mouseMove(f->Image, QPoint(47, 100));   // SampleAtX 1: still point 0
    EXPECT_EQ(f->BarrePanels[1]->text(), "  1" + point + "000000 Mhz");

    // Transmission mode fills three of the seven panels, and the other four must be blank, not
    // keep what the previous mode wrote.
    f->MTransmissionClick();
    QTest::mouseMove(f->Image, QPoint(333, 200));
    EXPECT_EQ(panels().filter(QRegularExpression("\\S")).size(), 3);
    EXPECT_TRUE(f->BarrePanels[4]->text().startsWith(" T.L. : "));

    const qint64 before = f->Image->pixmap().cacheKey();
    // The nearest positions outside on each side: the plot spans rows 20 to 370 and columns 46 to
    // 619. Each round first hovers inside, so the panels have texts that leaving must clear.
    for (QPoint outside : {QPoint(333, 19), QPoint(333, 371), QPoint(45, 200), QPoint(620, 200)}) {
        QTest::mouseMove(f->Image, QPoint(333, 200));
        QTest::mouseMove(f->Image, outside);
        EXPECT_EQ(panels().join(""), "") << outside.x() << "," << outside.y();
    }
    EXPECT_EQ(f->Image->pixmap().cacheKey(), before);   // moving never redraws
}

TEST_F(MarkersTest, SwitchesActOnTheMouseButtonsReleaseOnly) {
    // Marker boxes: the default points of 500 samples, the big read-out offered.
    QTest::mouseClick(f->TraceM1, Qt::LeftButton);
    EXPECT_EQ(v->M1Index, 167);
    EXPECT_TRUE(f->GrosM1->isEnabled());
    QTest::mouseClick(f->TraceM2, Qt::LeftButton);
    EXPECT_EQ(v->M2Index, 330);
    EXPECT_TRUE(f->BpZoom->isEnabled());

    // At most one big read-out.
    QTest::mouseClick(f->TraceMini, Qt::LeftButton);
    ASSERT_TRUE(f->GrosSWR->isEnabled());
    QTest::mouseClick(f->GrosSWR, Qt::LeftButton);
    QTest::mouseClick(f->GrosM1, Qt::LeftButton);
    EXPECT_TRUE(f->GrosM1->isChecked());
    EXPECT_FALSE(f->GrosSWR->isChecked());
    QTest::mouseClick(f->GrosM2, Qt::LeftButton);
    EXPECT_TRUE(f->GrosM2->isChecked());
    EXPECT_FALSE(f->GrosM1->isChecked());
    QTest::mouseClick(f->GrosSWR, Qt::LeftButton);
    EXPECT_FALSE(f->GrosM2->isChecked());
    // Withdrawing the minimum must both uncheck and disable its big read-out; otherwise it would
    // stay chosen with no way to switch it off.
    QTest::mouseClick(f->TraceMini, Qt::LeftButton);
    EXPECT_FALSE(f->GrosSWR->isChecked());
    EXPECT_FALSE(f->GrosSWR->isEnabled());

    // Switching a marker off puts it on point 0 and takes its big read-out away.
    QTest::mouseClick(f->GrosM1, Qt::LeftButton);
    QTest::mouseClick(f->TraceM1, Qt::LeftButton);
    EXPECT_EQ(v->M1Index, 0);
    EXPECT_FALSE(f->GrosM1->isChecked());
    EXPECT_FALSE(f->GrosM1->isEnabled());
    EXPECT_FALSE(f->BpZoom->isEnabled());

    QTest::mouseClick(f->Echelle60, Qt::LeftButton);
    EXPECT_EQ(v->RLScale, 60);
    EXPECT_FALSE(f->Echelle30->isChecked());
    QTest::mouseClick(f->Echelle30, Qt::LeftButton);
    EXPECT_EQ(v->RLScale, 30);

    // A release of another button toggles nothing but redraws.
    const qint64 before = picture();
    // A check box toggles on the left button only, but the window's release handler runs for any
    // button, which is why the picture changes.
    QTest::mouseClick(f->TraceSWR, Qt::RightButton);
    EXPECT_TRUE(f->TraceSWR->isChecked());
    EXPECT_NE(picture(), before);

    // The keyboard toggles a box without its handler.
    f->TraceM1->setFocus();
    // Index 0 is the proof here: had the handler run, the marker would have gone to its default
    // point 167 and its big read-out would be enabled.
    QTest::keyClick(f->TraceM1, Qt::Key_Space);
    EXPECT_TRUE(f->TraceM1->isChecked());
    EXPECT_EQ(v->M1Index, 0);
    EXPECT_FALSE(f->GrosM1->isEnabled());
}

TEST_F(MarkersTest, ZoomButtonsShowWholeUnderTheGraphAtEverySize) {
    // The first size is close to the design size and the second is larger in both directions, so
    // the placement must follow the layout instead of fixed coordinates.
    for (QSize size : {QSize(800, 570), QSize(1200, 900)}) {
        f->resize(size);
        for (QPushButton* b : {f->BpZoom, f->BpunZoom}) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_TRUE(b->isVisible());
            // A button narrower than its size hint would cut its text.
            EXPECT_GE(b->width(), b->sizeHint().width());
            EXPECT_GT(b->y(), f->Image->geometry().bottom());
            EXPECT_LE(b->geometry().bottom(), b->parentWidget()->height());
        }
    }
}

// Against the emulated antenna on COM7.
class MarkersSweepTest : public ::testing::Test {
protected:
    static dizuvoz::LoadModel antenna() {
        dizuvoz::LoadModel model;
        model.load = dizuvoz::Load::Antenna;
        return model;
    }
    void SetUp() override {
        f = &h.start(&clock);
        v = h.vars;
        // Without a selected port the sweeps would never reach the emulator and each wait would
        // run into its limit, so the fixture stops here.
        ASSERT_TRUE(v->ComSelected);
        ASSERT_TRUE(h.showActive());
    }
    // One sweep and its park.
    void sweep() {
        // A sweep adds two commands, the sweep itself and the park after it, so the wait is for
        // the count before plus 2. A failed wait returns from this helper only; the calling test
        // goes on.
        const std::size_t before = emulator->commands().size();
        f->BpUneMesureClick();
        ASSERT_TRUE(emulator->waitForCommands(before + 2, 5s));
    }
    // Zoom texts carry no thousands separators.
    static double mhz(QString text) { return text.replace(',', '.').toDouble(); }

    WindowHarness h;
    InstantClock clock;
    // Members are built in declaration order: the instrument needs the harness, and the pointer
    // below needs the instrument. It must also exist before SetUp() starts the window, which then
    // finds the port selected.
    EmulatedInstrument instrument{h, antenna()};
    dizuvoz::Emulator* emulator = instrument.emulator.get();
    TFormVna* f = nullptr;
    analyser::Variables* v = nullptr;
};

TEST_F(MarkersSweepTest, ZoomSweepsBetweenTheMarkersAndUnzoomPutsRangeAndMarkersBack) {
    sweep();
    QTest::mouseClick(f->Image, Qt::LeftButton, {}, QPoint(400, 200));
    // The markers are crossed on purpose: the zoom must take the lower frequency as its start
    // whichever marker holds it.
    QTest::mouseClick(f->Image, Qt::RightButton, {}, QPoint(150, 200));   // M2 left of M1
    const int m1 = v->M1Index, m2 = v->M2Index;
    const double low = v->FreqHz[m2], high = v->FreqHz[m1];
    const QString m1Text = f->EditFrM1->text(), m2Text = f->EditFrM2->text();
    ASSERT_TRUE(f->BpZoom->isEnabled());

    QTest::mouseClick(f->BpZoom, Qt::LeftButton);
    // The emulator counts from the start of the test: two commands for the first sweep, two for
    // the zoom, and two more for the unzoom below.
    ASSERT_TRUE(emulator->waitForCommands(4, 5s));
    EXPECT_DOUBLE_EQ(mhz(f->EditFrDebut->text()) * 1e6, low);
    EXPECT_DOUBLE_EQ(mhz(f->EditFrFin->text()) * 1e6, high);
    // The sweep limits are whole hertz, so the point's frequency loses its fraction here while the
    // text keeps it.
    EXPECT_EQ(v->FStartHz, static_cast<uint32_t>(low));
    EXPECT_EQ(v->FEndHz, static_cast<uint32_t>(high));
    // After the zoom the old marker frequencies are the ends of the sweep, so the markers sit on
    // the first and last points, no longer crossed.
    EXPECT_EQ(v->M1Index, 0);
    EXPECT_EQ(v->M2Index, v->Samples);
    EXPECT_TRUE(f->BpunZoom->isEnabled());

    QTest::mouseClick(f->BpunZoom, Qt::LeftButton);
    ASSERT_TRUE(emulator->waitForCommands(6, 5s));
    EXPECT_EQ(f->EditFrDebut->text(), "1");
    EXPECT_EQ(f->EditFrFin->text(), "180");
    EXPECT_EQ(v->FStartHz, 1000000u);
    // The saved indexes come back as they were, M1 still right of M2, not sorted.
    EXPECT_EQ(v->M1Index, m1);
    EXPECT_EQ(v->M2Index, m2);
    EXPECT_EQ(f->EditFrM1->text(), m1Text);
    EXPECT_EQ(f->EditFrM2->text(), m2Text);
    EXPECT_FALSE(f->BpunZoom->isEnabled());
    EXPECT_EQ(v->InputMode, 0);
}

TEST_F(MarkersSweepTest, ZoomWithInvalidInputsChangesNothing) {
    sweep();
    QTest::mouseClick(f->Image, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseClick(f->Image, Qt::RightButton, {}, QPoint(400, 200));
    // Counts taken after the good sweep, so that anything a refused zoom sends or reports stands
    // out.
    const auto commands = emulator->commands().size();
    const auto messages = h.messages.size();

    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* message;
    };
    // The cases share one window and run in order. The second moves the markers apart again, so
    // that the missing sample count is the only thing wrong.
    const Case cases[] = {
        {"both markers on one point", [&] { v->M2Index = v->M1Index; }, nullptr},
        {"no sample count",
         [&] {
             v->M2Index = v->M1Index + 10;
             f->EditEchantillons->setText("");
         },
         "'' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const uint16_t m1 = v->M1Index, m2 = v->M2Index;
        // Calls the handler directly, so the refusal must come from the handler and not from a
        // disabled button.
        f->BpZoomClick();
        EXPECT_EQ(f->EditFrDebut->text(), "1");
        EXPECT_EQ(f->EditFrFin->text(), "180");
        EXPECT_EQ(v->M1Index, m1);
        EXPECT_EQ(v->M2Index, m2);
        // Nothing may be stored for the way back, or unzoom could later restore a range that was
        // never left.
        EXPECT_EQ(v->ZoomSave[0], "");
        EXPECT_FALSE(f->BpunZoom->isEnabled());
        EXPECT_EQ(emulator->commands().size(), commands);
        if (c.message) {
            EXPECT_TRUE(h.saw(c.message));
        }
    }
    // One message for both cases: equal markers are refused silently, the empty sample count is
    // reported.
    EXPECT_EQ(h.messages.size(), messages + 1);
}

TEST_F(MarkersSweepTest, BandMarkersArePlacedOnceAfterTheFirstGoodSweepOnTheBand) {
    v->BandIndex = 6;   // 20 m: 13.9 to 14.5 MHz, markers at 14 and 14.35
    v->MarkersPlaced = false;
    f->EditFrDebut->setText("13.9");
    f->EditFrFin->setText("14.5");
    sweep();
    EXPECT_TRUE(v->MarkersPlaced);
    // Half a step is the largest distance between a frequency inside the sweep and its nearest
    // point: here 600 kHz over 500 points gives 1.2 kHz steps, so 600 Hz.
    EXPECT_NEAR(v->FreqHz[v->M1Index], 14.0e6, v->StepHz / 2);
    EXPECT_NEAR(v->FreqHz[v->M2Index], 14.35e6, v->StepHz / 2);
    EXPECT_TRUE(f->TraceM1->isChecked());
    EXPECT_TRUE(f->TraceM2->isChecked());
    EXPECT_EQ(v->InputMode, 0);

    // A marker moved since stays where the user put it.
    QTest::mouseClick(f->BpM1P, Qt::LeftButton);
    const int moved = v->M1Index;
    // The flag is already set, so this sweep must not place the markers again and undo the user's
    // step.
    sweep();
    EXPECT_EQ(v->M1Index, moved);

    // In another mode the band counts as placed without moving a marker.
    f->MPerteClick();
    v->MarkersPlaced = false;
    // A point far from both band markers, so that a placement in this mode would be seen.
    v->M1Index = 5;
    sweep();
    EXPECT_TRUE(v->MarkersPlaced);
    EXPECT_EQ(v->M1Index, 5);
}

}  // namespace

// A measurement as a user makes one: sweep the antenna, mark the band around its
// resonance by mouse, read bandwidth and Q, zoom and back, another mode, French, close.
TEST(MeasurementWalkthrough, SweepMarkZoomUnzoomSwitchModeChangeLanguageClose) {
    WindowHarness h;
    // Four levels up from this source is the analyser directory. It is set before start() because
    // the window is to run with the program's own files, among them the French texts chosen later.
    h.programDir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string() + "/";
    dizuvoz::LoadModel antenna;
    antenna.load = dizuvoz::Load::Antenna;
    EmulatedInstrument instrument(h, antenna);
    InstantClock clock;
    TFormVna& f = h.start(&clock);
    analyser::Variables& v = *h.vars;
    ASSERT_TRUE(h.showActive());
    EXPECT_EQ(f.BpUneMesure->text(), "1 Sweep");   // English by default

    f.EditFrDebut->setText("13");
    f.EditFrFin->setText("15.5");
    QTest::mouseClick(f.BpUneMesure, Qt::LeftButton);
    ASSERT_TRUE(instrument.emulator->waitForCommands(2, 5s));
    QTest::mouseClick(f.TraceMini, Qt::LeftButton);
    const int minimum = v.SwrMinIndex;
    // 2.5 MHz over 500 points is 5 kHz a point, so the tolerance is ten points either side.
    ASSERT_NEAR(v.FreqHz[minimum], 14.2e6, 50e3);   // the emulated antenna's resonance

    // Both markers by mouse, 40 columns either side of the minimum.
    const int xMin = 46 + static_cast<int>(minimum / v.PointsPerPixel);
    QTest::mouseClick(f.Image, Qt::LeftButton, {}, QPoint(xMin - 40, 200));
    QTest::mouseClick(f.Image, Qt::RightButton, {}, QPoint(xMin + 40, 200));
    ASSERT_LT(v.M1Index, minimum);
    ASSERT_GT(v.M2Index, minimum);
    // 40 columns are about 35 points or 175 kHz, so the markers stand roughly 350 kHz apart and
    // the zoomed range stays well inside 13 to 15.5 MHz.
    const double bw = v.FreqHz[v.M2Index] - v.FreqHz[v.M1Index];
    QString bwText = f.EditBw->text();
    // Keeps the digits only, so separators and any unit in the field do not matter; the rest is
    // compared as whole hertz.
    bwText.remove(QRegularExpression("[^0-9]"));
    EXPECT_EQ(bwText.toDouble(), std::round(bw));
    EXPECT_FALSE(f.EditQ->text().isEmpty());

    QTest::mouseClick(f.BpZoom, Qt::LeftButton);
    ASSERT_TRUE(instrument.emulator->waitForCommands(4, 5s));
    EXPECT_NEAR(v.FStartHz, v.FreqHz[0], 1);
    EXPECT_GT(v.FStartHz, 13000000u);
    EXPECT_LT(v.FEndHz, 15500000u);
    QTest::mouseClick(f.BpunZoom, Qt::LeftButton);
    ASSERT_TRUE(instrument.emulator->waitForCommands(6, 5s));
    EXPECT_EQ(f.EditFrDebut->text(), "13");
    EXPECT_EQ(v.FEndHz, 15500000u);
    // Read from the sweep made after the unzoom: both range and markers must be back for the same
    // bandwidth to come out, to within 1 Hz.
    EXPECT_NEAR(v.FreqHz[v.M2Index] - v.FreqHz[v.M1Index], bw, 1);

    f.MPerte->trigger();
    EXPECT_EQ(v.ModeIndex, 1);
    QTest::mouseClick(f.BpUneMesure, Qt::LeftButton);
    ASSERT_TRUE(instrument.emulator->waitForCommands(8, 5s));
    EXPECT_FALSE(f.EditPerteMoyenne->text().isEmpty());

    f.MLanguage->trigger();
    // The menu command has to have created the window by now; the pointer is null if it did not.
    auto* langue = h.app->windows().find<TFormLangue>();
    ASSERT_NE(langue, nullptr);
    const QList<QListWidgetItem*> french = langue->FileListeLang->findItems("Francais.lng", Qt::MatchExactly);
    ASSERT_EQ(french.size(), 1);
    langue->FileListeLang->setCurrentItem(french.front());
    QTest::mouseClick(langue->BpOK, Qt::LeftButton);
    EXPECT_EQ(f.BpUneMesure->text(), "1 Mesure");
    // Changing the language rewrites the texts but must not put the window back into its first
    // mode.
    EXPECT_EQ(v.ModeIndex, 1);

    // The settings are read only after closing, so they must show the language and port in use at
    // the end.
    f.close();
    const QString settings = QString::fromLatin1(h.readFile("Divo_dizuVOZ.ini"));
    for (const char* line : {"Language=Francais.lng", "ComPort=7", "Version=2008", "Start M1=0"})
        EXPECT_TRUE(settings.contains(line)) << line << "\n" << settings.toStdString();
    EXPECT_TRUE(settings.contains("COM7=" + h.file("ttyDIZU"))) << settings.toStdString();
    // Compares the whole list, so any other message during the walk, such as a link or input
    // error, fails the test.
    EXPECT_EQ(h.texts(), std::vector<std::string>{" Please Calibrate your dizuVOZ in first"});
}
