// The window without a worker: input checks, key filters, a known reply in the table,
// markers, zoom and the plot's pixels.
#include "viewer/ui/main_form.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/serial/pseudo_terminal.h"
#include "testing/message_capture.h"
#include "testing/qt_application.h"
#include "viewer/core/plot_geometry.h"
#include "viewer/core/point_pass.h"

using namespace viewer;

namespace {

// Shows a real TMainForm and plays the worker's part: deliver() writes raw samples straight into
// the shared Sweep buffer and calls the message handler itself, so no instrument or thread is
// needed and the results can be checked as soon as the call returns. row() then reads one line of
// the value table, and click() sets markers as the mouse would.
class MainFormTest : public ::testing::Test {
protected:
    // Qt needs its application object before a widget is made, so the window is built here and
    // held by pointer. A failed ASSERT in SetUp keeps the test body from running on a window that
    // never appeared.
    void SetUp() override {
        testsupport::testApplication();
        form = std::make_unique<TMainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // A reply as the worker would hand it over, then the window's message.
    void deliver(int32_t startKhz, int32_t endKhz, int32_t n,
                 const std::function<std::pair<uint16_t, uint16_t>(int32_t)>& sample) {
        {
            // The lock covers the sweep limits, the count and the samples together, so they change
            // as one reply. Its scope ends before WMSweepReady is called: std::mutex is not
            // recursive, and a handler that locks it on this same thread would hang.
            std::lock_guard<std::mutex> lock(form->Sweep.SweepLock);
            form->Sweep.SweepStartKhz = startKhz;
            form->Sweep.SweepEndKhz = endKhz;
            form->Sweep.SweepStepCount = n;
            for (int32_t i = 0; i < n; ++i) {
                const auto [phase, mag] = sample(i);
                // A point takes four bytes, phase then magnitude, each with its low byte first:
                // magnitude 900 (0x384) is stored as 0x84, 0x03. The caller keeps 4 x n within
                // RawReply.
                uint8_t* b = form->Sweep.RawReply.data() + 4 * i;
                b[0] = uint8_t(phase & 0xff);
                b[1] = uint8_t(phase >> 8);
                b[2] = uint8_t(mag & 0xff);
                b[3] = uint8_t(mag >> 8);
            }
        }
        form->WMSweepReady();
    }
    // Finds the labels by name, prefix plus column. The expected lists in the tests depend on this
    // column order, and index 0 is the frequency.
    QStringList row(const QString& prefix) {
        QStringList r;
        for (const char* s : {"F", "SWR", "RL", "Phase", "Z", "Rs", "Xs"})
            r << form->ValueLabel(prefix + s)->text();
        return r;
    }
    // At y = 100 the click is inside the plot's height, rows 40 to 370, so x alone decides what it
    // hits.
    void click(Qt::MouseButton button, int x) { QTest::mouseClick(form->panel, button, {}, QPoint(x, 100)); }

    // Declared before form, so it is made first and destroyed last: the window never outlives the
    // object that records its messages.
    testsupport::MessageCapture box;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, BeforeAnySweepThePlotShowsEmptyAxes) {
    EXPECT_EQ(form->Markers.LowestSwrIndex, -1);
    const QImage img = form->PaintPlot();
    EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(0, 0, 56));             // background
    EXPECT_EQ(QColor(img.pixel(300, 410 - 40)), QColor(0, 128, 0));   // green frame
}

TEST_F(MainFormTest, InputChecksShowTheirMessagesAndRestoreTheEdit) {
    // Each edit as the user leaves it: the text goes in, its exit handler runs, and the
    // edit shows what it then holds.
    using Entry = QString (*)(TMainForm&, const char*);
    // Lambdas without captures convert to plain function pointers, which lets one table drive four
    // edits although two of them use SetText and Text and the others setText and text.
    const Entry eFstart = [](TMainForm& f, const char* text) {
        f.eFstart->SetText(text);
        f.eFstartExit();
        return f.eFstart->Text();
    };
    const Entry eFend = [](TMainForm& f, const char* text) {
        f.eFend->SetText(text);
        f.eFendExit();
        return f.eFend->Text();
    };
    const Entry eSteps = [](TMainForm& f, const char* text) {
        f.eSteps->setText(text);
        f.eStepsExit();
        return f.eSteps->text();
    };
    const Entry eDDSFreq = [](TMainForm& f, const char* text) {
        f.eDDSFreq->setText(text);
        f.eDDSFreqExit();
        return f.eDDSFreq->text();
    };
    // The cases run in order on one window, so an accepted value stays for the next. The accepted
    // 180 is what eFstart falls back to after 180.001 and -1; the other edits fall back to their
    // starting values 30, 500 and 400000000. The 20-digit steps entry is beyond 64 bits and must
    // be refused, not wrapped into range.
    struct Case {
        Entry enter;
        const char* text;
        const char* message;   // empty: accepted
        const char* shownAfter;
    } cases[] = {
        {eFstart, "180", "", "180"},
        {eFstart, "180.001", "Frequency can not be higher than 180 MHz.", "180"},
        {eFstart, "-1", "Frequency can not be lower than 0 MHz.", "180"},
        {eFstart, "abc", "", "abc"},   // reads as 0 kHz
        {eFend, "99999999999999999999999", "Frequency can not be higher than 180 MHz.", "30"},
        {eFend, "0.0004", "", "0.0004"},   // 0.4 kHz rounds to 0
        {eSteps, "9", "Steps must be between 10 and 4000.", "500"},
        {eSteps, "4001", "Steps must be between 10 and 4000.", "500"},
        {eSteps, "99999999999999999999", "Steps must be between 10 and 4000.", "500"},
        {eSteps, "4000", "", "4000"},
        {eDDSFreq, "", "DDS frequency must be between 1 and 400000000 Hz.", "400000000"},
        {eDDSFreq, "400000001", "DDS frequency must be between 1 and 400000000 Hz.", "400000000"},
        {eDDSFreq, "1", "", "1"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of one below belongs to this entry alone.
        box.messages.clear();
        EXPECT_EQ(c.enter(*form, c.text), c.shownAfter) << c.text;
        if (*c.message) {
            ASSERT_EQ(box.messages.size(), 1u) << c.text;
            EXPECT_EQ(box.messages[0].text, c.message);
            EXPECT_EQ(box.messages[0].caption, "Fout");
            EXPECT_EQ(box.messages[0].kind, platform::MessageKind::Error);
        } else {
            EXPECT_TRUE(box.messages.empty()) << c.text;
        }
    }
    // What remains is the last accepted entry of each edit: abc and 0.0004 both left 0 kHz. For a
    // clock of 1 Hz the factor is 2^32 x 1000 / 1 = 4294967296000.
    std::lock_guard<std::mutex> lock(form->Sweep.SweepLock);
    EXPECT_EQ(form->Sweep.StartKhz, 0);
    EXPECT_EQ(form->Sweep.EndKhz, 0);
    EXPECT_EQ(form->Sweep.StepCount, 4000);
    EXPECT_EQ(form->Sweep.DdsClockHz, 1);
    EXPECT_EQ(form->Sweep.DdsKhzFactor, 4294967296000.0L);
}

TEST_F(MainFormTest, KeyFiltersAndTheReturnLossOffset) {
    form->eSteps->clear();
    // keyClicks sends key events, which pass through the edit's key filter; setText would put the
    // text in without them.
    QTest::keyClicks(form->eSteps, "1a2-.3");
    EXPECT_EQ(form->eSteps->text(), "123");
    form->eDDSFreq->clear();
    QTest::keyClicks(form->eDDSFreq, "4e5");
    EXPECT_EQ(form->eDDSFreq->text(), "45");
    form->eCalRL->clear();
    // The comma arrives as a point and the x is dropped. -1.5 has an exact binary form, so the
    // stored offset can be compared for equality.
    QTest::keyClicks(form->eCalRL, "-1,5x");
    EXPECT_EQ(form->eCalRL->text(), "-1.5");
    form->eCalRLExit();
    EXPECT_EQ(form->RlCalDb, -1.5L);
    // A lone minus sign is not a number. It counts as 0 dB and raises no message, unlike a bad
    // entry in the steps or DDS edit.
    form->eCalRL->setText("-");
    form->eCalRLExit();
    EXPECT_EQ(form->RlCalDb, 0);
    EXPECT_TRUE(box.messages.empty());

    // Delete, which X11 reports with the DEL character, is no typed key: it deletes.
    for (TEdit* edit : {form->eSteps, form->eDDSFreq, form->eCalRL}) {
        edit->setText("123");
        edit->setCursorPosition(0);
        // The event carries a text as well as Key_Delete, so a filter that looked at the text
        // alone would drop it as a non-digit. With the cursor at 0, Delete takes the first
        // character: 123 becomes 23.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(edit, &del);
        EXPECT_EQ(edit->text(), "23") << edit->objectName().toStdString();
    }
}

TEST_F(MainFormTest, AnExitByFocusRunsTheCheck) {
    // No exit handler is called by hand here; moving the focus has to run it. A widget gets the
    // keyboard focus only in an active window, and the changes come through the event loop, hence
    // the wait before each step that relies on them.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->eSteps->setFocus();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return form->eSteps->hasFocus(); }));
    form->eSteps->setText("3");
    form->eDDSFreq->setFocus();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return !box.messages.empty(); }));
    EXPECT_EQ(box.texts(), std::vector<std::string>{"Steps must be between 10 and 4000."});
    EXPECT_EQ(form->eSteps->text(), "500");
    // The focus went back to the edit.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return form->eSteps->hasFocus(); }));
}

TEST_F(MainFormTest, AKnownReplyFillsTheTableAndTheMarkersFollowTheMouse) {
    // The points lie (30000 - 100) / 500 = 59.8 kHz apart, so point 100 is at 6080 kHz and point
    // 250 at 15050 kHz. Return loss is magnitude x 60 / 1024 - 20 - 0.9: 900 gives 31.8 dB, 500
    // gives 8.4 dB and 600 gives 14.3 dB. The highest loss has the lowest SWR, which is point 100.
    // Phase 300 x 180 / 1024 is 52.7 degrees.
    deliver(100, 30000, 500, [](int32_t i) {
        if (i == 100) return std::make_pair<uint16_t, uint16_t>(0, 900);
        if (i == 250) return std::make_pair<uint16_t, uint16_t>(300, 500);
        return std::make_pair<uint16_t, uint16_t>(0, 600);
    });
    EXPECT_TRUE(form->HaveData);
    EXPECT_EQ(form->Markers.LowestSwrIndex, 100);
    EXPECT_EQ(row("lowswr_"), QStringList({"6.080", "1.05", "31.8", "0.0", "52.63", "52.63", "0.00"}));
    EXPECT_EQ(row("marker1_"), QStringList({"", "", "", "", "", "", ""}));

    // MarkerX turns a point into its column on the panel: 90 + 250 x 596 / 500 = 388, where 596 is
    // the panel width 776 less two margins of 90. The search for the blue line below reads that
    // same column.
    click(Qt::LeftButton, MarkerX(250, 596, 500));
    EXPECT_EQ(form->Markers.Marker1Index, 250);
    EXPECT_EQ(row("marker1_"), QStringList({"15.050", "2.23", "8.4", "52.7", "76.59", "62.52", "44.25"}));
    click(Qt::RightButton, kLeftMargin);   // at the left edge: point 0
    EXPECT_EQ(form->Markers.Marker2Index, 0);
    EXPECT_EQ(row("marker2_")[0], "0.100");
    click(Qt::MiddleButton, 500);
    EXPECT_EQ(form->Markers.Marker1Index, 250);
    EXPECT_EQ(form->Markers.Marker2Index, 0);

    // Lines on the shown plot: blue dashed markers, green dashed lowest SWR.
    const QImage img = form->PaintPlot();
    // A dashed line has gaps, so the plot's height is searched for a single pixel of the exact
    // colour.
    bool blue = false, green = false;
    for (int y = 40; y < 370; ++y) {
        blue = blue || QColor(img.pixel(388, y)) == QColor(0, 0, 255);
        green = green || QColor(img.pixel(MarkerX(100, 596, 500), y)) == QColor(0, 255, 0);
    }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(green);

    // Zoom: marker 2 is the lower point, so it gives the start.
    form->btnZoomClick();
    {
        std::lock_guard<std::mutex> lock(form->Sweep.SweepLock);
        EXPECT_EQ(form->Sweep.StartKhz, 100);
        EXPECT_EQ(form->Sweep.EndKhz, 15050);
    }
    EXPECT_EQ(form->eFend->Text(), "15.05");
    // The zoom clears the markers, index and frequency, which is why the second click on the
    // button has nothing to work with.
    EXPECT_EQ(form->Markers.Marker1Index, -1);
    EXPECT_EQ(form->Markers.Marker2FreqMhz, 0);
    form->btnZoomClick();   // no markers: nothing happens
    EXPECT_EQ(form->eFend->Text(), "15.05");

    click(Qt::LeftButton, 700);   // right of the plot: cleared
    EXPECT_EQ(form->Markers.Marker1Index, -1);
    EXPECT_EQ(row("marker1_")[0], "");
}

TEST_F(MainFormTest, CurvesFollowTheCheckBoxesAndCapAtTheFarEnd) {
    // SWR above 10 everywhere (RL 0.018 dB, SWR about 967): drawn on the top line.
    deliver(100, 30000, 500, [](int32_t) { return std::make_pair<uint16_t, uint16_t>(512, 357); });
    QImage img = form->PaintPlot();
    // The column is first shown to hold the curve's colour, so that its absence after the clicks
    // on the check boxes can be put down to those clicks.
    EXPECT_EQ(QColor(img.pixel(CurveX(200, 596, 500), 40)), QColor(224, 48, 48));
    for (QCheckBox* c : {form->cbSWR, form->cbPhase, form->cbZ}) QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, 8));
    img = form->PaintPlot();
    for (int y = 0; y < img.height(); ++y) {
        const QColor c(img.pixel(CurveX(200, 596, 500), y));
        EXPECT_NE(c, QColor(224, 48, 48));
        EXPECT_NE(c, QColor(202, 202, 0));
    }
    EXPECT_FALSE(form->ValueLabel("lowswr_F")->text().isEmpty());   // the table stays
}

TEST_F(MainFormTest, AnExactlyTotalReflectionShowsInfinityNotNaN) {
    // 336 x 60 / 1024 = 19.6875 and 0.3125 are both exact in binary, so the loss is exactly 0 dB
    // and not merely close to it.
    form->eCalRL->setText("0.3125");   // RL 336 x 60/1024 - 20 + 0.3125 = 0 dB
    form->eCalRLExit();
    deliver(100, 30000, 10, [](int32_t) { return std::make_pair<uint16_t, uint16_t>(0, 336); });
    // With an infinite SWR at every point there is no lowest one: the index stays -1 and its row
    // in the table stays blank.
    EXPECT_EQ(form->Markers.LowestSwrIndex, -1);
    click(Qt::LeftButton, 300);
    // The click maps to (300 - 90) x 10 / 596 = 3.52, and the nearest point is 4, at 100 + 4 x
    // 2990 = 12060 kHz.
    EXPECT_EQ(form->Markers.Marker1Index, 4);
    const QString inf(QChar(0x221E));
    EXPECT_EQ(row("marker1_"), QStringList({"12.060", inf, "0.0", "0.0", inf, inf, inf}));
    EXPECT_EQ(row("lowswr_")[0], "");

    // A sweep whose start equals its end: every point and a marker on it sit at point 0.
    deliver(5000, 5000, 10, [](int32_t) { return std::make_pair<uint16_t, uint16_t>(0, 600); });
    click(Qt::LeftButton, 300);
    EXPECT_EQ(form->Markers.Marker1Index, 0);
    EXPECT_EQ(row("marker1_")[0], "5.000");
}

// Every caption shows whole, and no control lies over another.
TEST_F(MainFormTest, EveryCaptionShowsWholeAndNothingOverlaps) {
    // findChildren walks the whole tree but leaves out the form itself, so that is added. Each
    // parent is then checked with its direct children only, because geometry() is relative to the
    // parent and only siblings can be compared.
    QList<QWidget*> parents = form->findChildren<QWidget*>();
    parents << form.get();
    for (QWidget* parent : parents) {
        QList<QWidget*> siblings;
        // isVisibleTo leaves out controls that stay hidden while the form is shown. isWindow
        // leaves out popups, whose geometry is in screen coordinates.
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(form.get()) && !w->isWindow()) siblings << w;
        for (QWidget* w : siblings) {
            const auto* label = qobject_cast<QLabel*>(w);
            const auto* button = qobject_cast<QAbstractButton*>(w);
            const QString name = w->objectName();
            if ((label && !label->text().isEmpty()) || button) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << name.toStdString();
                EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name.toStdString();
                EXPECT_TRUE(parent->rect().contains(w->geometry())) << name.toStdString();
            }
            for (QWidget* other : siblings) {
                if (other == w) continue;
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << name.toStdString() << " / " << other->objectName().toStdString();
            }
        }
    }
}

// The value table against the extreme values each quantity takes over every sample the
// instrument can send (default R.L. offset): all of it shows, in its plain format. With
// digits of one width, the largest value (or, for return loss, the most negative) has
// the widest text.
TEST_F(MainFormTest, TheWidestValuesShowWhole) {
    // Pointers to members let one loop read all six quantities from an entry, under the same
    // suffixes that name the table's columns.
    const struct {
        const char* suffix;
        long double TVNAEntry::*field;
    } quantities[] = {{"SWR", &TVNAEntry::Swr}, {"RL", &TVNAEntry::Rl}, {"Phase", &TVNAEntry::Phase},
                      {"Z", &TVNAEntry::Z},     {"Rs", &TVNAEntry::Rs}, {"Xs", &TVNAEntry::Xs}};
    using Sample = std::pair<uint16_t, uint16_t>;   // phase, magnitude
    struct Extremes {
        long double low = INFINITY, high = -INFINITY;
        Sample lowSample, highSample;
    } extremes[std::size(quantities)];
    TVNAEntry e;
    // Tries all 1024 x 1024 = 1048576 samples. With the offset at -0.9 a loss of 0 dB would need
    // magnitude 20.9 x 1024 / 60 = 356.7, which is not a whole number, so no sample gives an
    // infinite value.
    for (int32_t mag = 0; mag < 1024; ++mag)
        for (int32_t phase = 0; phase < 1024; ++phase) {
            e.RawMag = mag;
            e.RawPhase = phase;
            ComputePoint(e, -0.9L, kPhaseFactor);
            for (std::size_t k = 0; k < std::size(quantities); ++k) {
                const long double v = e.*(quantities[k].field);
                Extremes& x = extremes[k];
                if (v < x.low) x.low = v, x.lowSample = {uint16_t(phase), uint16_t(mag)};
                if (v > x.high) x.high = v, x.highSample = {uint16_t(phase), uint16_t(mag)};
            }
        }
    for (std::size_t k = 0; k < std::size(quantities); ++k) {
        const auto& q = quantities[k];
        for (const Sample& sample : {extremes[k].lowSample, extremes[k].highSample}) {
            SCOPED_TRACE(std::string(q.suffix) + " at phase " + std::to_string(sample.first) + ", magnitude " +
                         std::to_string(sample.second));
            // Two points of that sample up to 180 MHz; a marker on each, the lowest SWR on the second.
            form->Markers = {0, 1, 179.0L, 179.5L, -1};
            // Two points over 1000 kHz lie 500 kHz apart, at 179.0 and 179.5 MHz. These are the
            // marker frequencies set above, so both markers keep their points through the new
            // sweep.
            deliver(179000, 180000, 2, [&](int32_t) { return sample; });
            ASSERT_EQ(form->Markers.Marker1Index, 0);
            // Both points hold the same sample, so their SWR is equal and the second is expected
            // to win.
            ASSERT_EQ(form->Markers.LowestSwrIndex, 1);
            for (const char* row : {"lowswr_", "marker1_", "marker2_"}) {
                for (const char* column : {"F", q.suffix}) {
                    const QLabel* label = form->ValueLabel(QString(row) + column);
                    EXPECT_FALSE(label->text().contains('e')) << label->text().toStdString();
                    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
                    EXPECT_TRUE(form->GroupBox1->rect().contains(label->geometry())) << column;
                }
            }
        }
    }
}

// An R.L. offset that puts a point a hair from 0 dB gives |Z| in the billions: shown with
// an exponent that fits, never with its leading digits cut off.
TEST_F(MainFormTest, AValueTooWideForItsColumnTakesAnExponent) {
    form->eCalRL->setText("-0.91796865");   // magnitude 357: RL 1e-7 dB
    form->eCalRLExit();
    // The marker is set by hand at 1.0 MHz, the frequency of the sweep's point 0, so it is still
    // there after the delivery.
    form->Markers.Marker1Index = 0;
    form->Markers.Marker1FreqMhz = 1.0L;
    deliver(1000, 2000, 10, [](int32_t) { return std::make_pair<uint16_t, uint16_t>(0, 357); });
    ASSERT_EQ(form->Markers.Marker1Index, 0);
    const TVNAEntry* point = form->VnaList.GetEntry(0);
    // Secures the premise: at 1e-7 dB and phase 0 the SWR is about 1.7e8, and 50 ohm times that is
    // about 8.7e9 for Z and Rs. Xs is 0 and needs no exponent, so its column is not checked.
    ASSERT_GT(point->Z, 1e9L);
    for (const char* column : {"SWR", "Z", "Rs"}) {
        const QLabel* label = form->ValueLabel(QString("marker1_") + column);
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_TRUE(label->text().contains("e+"));
        const long double shown = label->text().toDouble();
        const long double value = std::string(column) == "SWR" ? point->Swr : std::string(column) == "Z" ? point->Z : point->Rs;
        // Few digits fit beside an exponent, so rounding may be coarse: 1.5e9 shown as 2e+09 is a
        // ratio of 1.33. The bound allows that, but not a wrong power of ten or a lost leading
        // digit.
        EXPECT_NEAR(double(shown / value), 1.0, 0.5);
    }
}

TEST_F(MainFormTest, PortListFromTheCatalogue) {
    platform::PseudoTerminal pty;
    // The variable must be set before the second window is made, because the port list is filled
    // by the time the window shows; the fixture's own window was built without it. Unsetting it
    // keeps this port out of windows that later tests open.
    qputenv("EXTRA_SERIAL_PORTS", QByteArray::fromStdString(pty.slavePath()));
    TMainForm second;
    second.show();
    qunsetenv("EXTRA_SERIAL_PORTS");
    ASSERT_GE(second.cbComPort->count(), 1);
    EXPECT_TRUE(second.cbComPort->currentText().contains(QString::fromStdString(pty.slavePath())));
    EXPECT_GT(second.cbComPort->currentData().toInt(), 0);
}

// A device with a long stable name: the closed list shows the port's name whole, the
// drop-down and the tool tip the whole item.
TEST_F(MainFormTest, ALongDevicePathShowsWholeInTheDropDown) {
    platform::PseudoTerminal pty;
    // The process number keeps test runs at the same time from using one link name.
    const std::string link = "/tmp/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-" + std::to_string(::getpid());
    pty.linkTo(link);
    qputenv("EXTRA_SERIAL_PORTS", QByteArray::fromStdString(link));
    TMainForm second;
    second.show();
    qunsetenv("EXTRA_SERIAL_PORTS");
    QComboBox* list = second.cbComPort;
    // The machine may have ports of its own, so the item is looked up by its path and not by
    // position.
    const int at = list->findText(QString::fromStdString(link), Qt::MatchContains);
    ASSERT_GE(at, 0);
    list->setCurrentIndex(at);
    const QString item = list->currentText();
    EXPECT_EQ(list->toolTip(), item);
    EXPECT_EQ(ShownPortName(item), "COM" + QString::number(list->currentData().toInt()));

    const QFontMetrics metrics = list->fontMetrics();
    QStyleOptionComboBox option;
    option.initFrom(list);
    // sizeFromContents adds the style's frame and arrow to the text size, which gives the width
    // the closed list needs for a name like COM255. The drop-down is measured against the full
    // item instead.
    const QSize needed = list->style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(metrics.horizontalAdvance("COM255"), metrics.height()), list);
    EXPECT_GE(list->width(), needed.width());
    EXPECT_GE(list->view()->minimumWidth(), metrics.horizontalAdvance(item));
}

}  // namespace
