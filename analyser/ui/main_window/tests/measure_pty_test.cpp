// The main window measuring against the emulated instrument on a real pseudo-terminal.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <gtest/gtest.h>

#include "analyser/core/language.h"
#include "analyser/render/graph_scale.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_apropos.h"
#include "analyser/ui/dialogs/form_calibrage.h"
#include "analyser/core/tests/link_clocks.h"
#include "analyser/ui/tests/window_harness.h"
#include "analyser/ui/widgets/led.h"
#include "emulators/dizuvoz/emulator.h"
#include "platform/image/halftone_palette.h"
#include "platform/serial/serial_port.h"
#include "testing/qt_application.h"

using analyser::LangSlot;
using analyser::test::JumpingClock;
using analyser::ui::test::WindowHarness;
using namespace std::chrono_literals;

namespace {

bool sameCommand(const dizuvoz::Command& c, int64_t mode, int64_t start, int64_t count, int64_t step) {
    return c.mode == mode && c.start == start && c.count == count && c.step == step;
}

bool isPark(const dizuvoz::Command& c) { return sameCommand(c, 0, 10, 1, 0); }

// COM7 is the emulator: listed through EXTRA_SERIAL_PORTS and mapped in the settings.
class MeasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizuvoz::EmulatorOptions options;
        options.model.load = dizuvoz::Load::Antenna;
        emulator = std::make_unique<dizuvoz::Emulator>(options);
        linkPath = h.file("ttyDIZU").toStdString();
        emulator->linkTo(linkPath);
        configure(linkPath);
    }
    void TearDown() override { unsetenv("EXTRA_SERIAL_PORTS"); }

    void configure(const std::string& device) {
        setenv("EXTRA_SERIAL_PORTS", device.c_str(), 1);
        h.writeFile("Divo_dizuVOZ.ini",
                    QByteArray("[Configure]\r\nComPort=7\r\n[Serial Devices]\r\nCOM7=") +
                        device.c_str() + "\r\n");
    }

    QImage shown(TFormVna& f) const { return f.Image->pixmap().toImage().convertToFormat(QImage::Format_RGB32); }

    WindowHarness h;
    std::unique_ptr<dizuvoz::Emulator> emulator;
    std::string linkPath;
};

TEST_F(MeasureTest, OneSweepSendsTheCommandParksClosesAndDrawsTheCurves) {
    TFormVna& f = h.start();
    auto& v = *h.vars;
    ASSERT_TRUE(v.ComSelected);
    ASSERT_TRUE(f.BpUneMesure->isEnabled());
    EXPECT_EQ(f.windowTitle().toStdString(), " Divo dizuVOZ - Mode : Antenne ( COM7 :  Hardware )");
    const QImage before = shown(f);

    QTest::mouseClick(f.BpUneMesure, Qt::LeftButton);

    ASSERT_TRUE(emulator->waitForCommands(2, 5s));
    const auto commands = emulator->commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(sameCommand(commands[0], 0, 6893490, 502, 3844033)) << commands[0].text();
    EXPECT_TRUE(isPark(commands[1])) << commands[1].text();
    EXPECT_EQ(emulator->received(), "0\r6893490\r502\r3844033\r0\r10\r1\r0\r");
    EXPECT_FALSE(v.ComOpen);
    EXPECT_FALSE(h.app->port().isOpen());
    EXPECT_TRUE(v.Idle);
    EXPECT_TRUE(f.BpUneMesure->isEnabled());
    EXPECT_TRUE(f.EditFrDebut->isEnabled());
    EXPECT_FALSE(f.Led->Status());
    EXPECT_EQ(f.LabelCOM->text(), "");
    EXPECT_TRUE(h.messages.size() <= 2u) << ::testing::PrintToString(h.texts());  // start-up notes only

    // A sweep over the antenna's band: it dips near its 14.2 MHz resonance.
    f.EditFrDebut->setText("10");
    f.EditFrFin->setText("20");
    f.BpUneMesureClick();
    ASSERT_TRUE(emulator->waitForCommands(4, 5s));
    EXPECT_FALSE(v.ComOpen);
    int best = 1;
    for (int i = 1; i <= v.Samples; ++i)
        if (v.SwrRatio[i] < v.SwrRatio[best]) best = i;
    EXPECT_NEAR(v.FreqHz[best], 14.2e6, 2 * v.StepHz);
    EXPECT_LT(v.SwrRatio[best], 1.5);

    // The SWR and R.L. curves stand where their values put them, in their colours.
    const QImage after = shown(f);
    ASSERT_EQ(after.size(), QSize(670, 390));
    EXPECT_NE(after, before);
    const int H = v.GraphWidth - 50, G = v.GraphHeight - 40;
    const QRgb swr = platform::image::halftoneRgbOfWindowsColour(v.Colors[analyser::ColorSwr][0]);
    const QRgb rl = platform::image::halftoneRgbOfWindowsColour(v.Colors[analyser::ColorRL][0]);
    int checked = 0, swrHits = 0, rlHits = 0;
    for (int i = 10; i < v.Samples; i += 10) {
        const int x = static_cast<int>(std::nearbyint(i * double(H - 47) / v.Samples)) + 46;
        const int ySwr = analyser::ScaleY(G, true, 10, 0, 10 * std::log10(std::max(1.0, v.SwrRatio[i]))) + 21;
        const int yRl = analyser::ScaleY(G, false, v.RLScale, 0, v.LossDb[i] + v.RLOffset) + 21;
        if (ySwr < 20 || ySwr > G + 21 || yRl < 20 || yRl > G + 21) continue;
        ++checked;
        const QRgb s = after.pixel(x, ySwr) | 0xFF000000u, r = after.pixel(x, yRl) | 0xFF000000u;
        if (s == swr || s == rl) ++swrHits;
        if (r == rl) ++rlHits;
    }
    ASSERT_GT(checked, 20);
    EXPECT_GE(swrHits, checked * 9 / 10);
    EXPECT_GE(rlHits, checked * 9 / 10);
}

TEST_F(MeasureTest, ContinuousSweepingStartsTicksAndStopsWithAPark) {
    TFormVna& f = h.start();
    auto& v = *h.vars;
    f.TimerBoucle->setInterval(20);  // ticks in milliseconds here; 1000 ms in the program

    f.BpMesureBoucleClick();
    EXPECT_FALSE(v.Idle);
    EXPECT_TRUE(v.ComOpen);
    EXPECT_TRUE(f.TimerBoucle->isActive());
    EXPECT_EQ(f.BpMesureBoucle->text().toStdString(), v.LangText[LangSlot::ContinuousStop].str());
    EXPECT_FALSE(f.BpUneMesure->isEnabled());
    EXPECT_FALSE(f.EditEchantillons->isEnabled());
    EXPECT_EQ(f.windowTitle().toStdString(),
              " Divo dizuVOZ - Mode : Antenne ( COM7 :  Hardware ) = " + v.LangText[LangSlot::ContinuousSweep].str() + "....");

    ASSERT_TRUE(testsupport::waitWithEvents([&] { return emulator->commands().size() >= 3; }));
    for (const auto& c : emulator->commands()) EXPECT_FALSE(isPark(c)) << "parked while looping";
    EXPECT_TRUE(v.ComOpen);

    const std::size_t sweeps = emulator->commands().size();
    f.BpMesureBoucleClick();
    ASSERT_TRUE(emulator->waitForCommands(sweeps + 1, 5s));
    const auto commands = emulator->commands();
    ASSERT_EQ(commands.size(), sweeps + 1);
    EXPECT_TRUE(isPark(commands.back()));
    EXPECT_TRUE(v.Idle);
    EXPECT_FALSE(v.ComOpen);
    EXPECT_FALSE(h.app->port().isOpen());
    EXPECT_FALSE(f.TimerBoucle->isActive());
    EXPECT_EQ(f.BpMesureBoucle->text().toStdString(), v.LangText[LangSlot::ContinuousSweep].str());
    EXPECT_TRUE(f.BpUneMesure->isEnabled());
    EXPECT_TRUE(f.EditEchantillons->isEnabled());
    EXPECT_EQ(f.windowTitle().toStdString(), " Divo dizuVOZ -Mode : Antenne ( COM7 :  Hardware )");
}

TEST_F(MeasureTest, KeyboardStartsAndStopsMeasuring) {
    TFormVna& f = h.start();
    auto& v = *h.vars;
    f.TimerBoucle->setInterval(60000);
    ASSERT_TRUE(h.showActive());

    QTest::keyClick(&f, Qt::Key_Escape);  // idle: nothing
    EXPECT_TRUE(emulator->commands().empty());

    f.BpUneMesure->setFocus();
    QTest::keyClick(f.BpUneMesure, Qt::Key_Space);  // one sweep (not a second on release), the park
    ASSERT_TRUE(emulator->waitForCommands(2, 5s));
    EXPECT_TRUE(isPark(emulator->commands()[1]));

    QTest::keyClick(f.EditFrDebut, Qt::Key_F12);  // the loop starts, whichever control has focus
    EXPECT_FALSE(v.Idle);
    ASSERT_EQ(emulator->commands().size(), 3u);
    QTest::keyClick(&f, Qt::Key_F12);     // running: nothing
    QTest::keyClick(&f, Qt::Key_Space);   // BpUneMesure disabled: nothing
    EXPECT_EQ(emulator->commands().size(), 3u);

    QTest::keyClick(&f, Qt::Key_Escape);  // stops with a park
    EXPECT_TRUE(v.Idle);
    ASSERT_TRUE(emulator->waitForCommands(4, 5s));
    ASSERT_EQ(emulator->commands().size(), 4u);
    EXPECT_TRUE(isPark(emulator->commands()[3]));
}

// Space makes one sweep and nothing else, whichever control has the focus.
TEST_F(MeasureTest, SpaceMakesOneSweepWhateverControlHasFocus) {
    TFormVna& f = h.start();
    f.TimerBoucle->setInterval(60000);
    ASSERT_TRUE(h.showActive());

    std::size_t expected = 0;
    QWidget* const focused[] = {f.BpMesureBoucle, f.TraceSWR, f.EditFrFin};
    for (QWidget* focus : focused) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Space);
        expected += 2;
        ASSERT_TRUE(emulator->waitForCommands(expected, 5s));
        EXPECT_TRUE(isPark(emulator->commands().back()));
        EXPECT_TRUE(h.vars->Idle);
        EXPECT_TRUE(f.TraceSWR->isChecked());
        EXPECT_EQ(f.EditFrFin->text(), "180");
    }
    EXPECT_EQ(emulator->commands().size(), expected);
}

// A key pressed while another is still held down reaches the shortcuts too, although
// the toolkit may hand it over in the very memory of the previous key's event.
TEST_F(MeasureTest, KeyPressedWhileAnotherIsHeldIsNotTakenForTheSamePress) {
    TFormVna& f = h.start();
    ASSERT_TRUE(h.showActive());
    f.EditFrDebut->setFocus();

    std::optional<QKeyEvent> key;
    key.emplace(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(f.EditFrDebut, &*key);
    key.reset();
    key.emplace(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(f.EditFrDebut, &*key);
    ASSERT_TRUE(emulator->waitForCommands(2, 5s));
    EXPECT_TRUE(sameCommand(emulator->commands()[0], 0, 6893490, 502, 3844033));
}

TEST_F(MeasureTest, EnterPressesTheSingleSweepButtonOrTheFocusedButton) {
    TFormVna& f = h.start();
    f.TimerBoucle->setInterval(60000);
    ASSERT_TRUE(h.showActive());

    QTest::keyClick(f.EditEchantillons, Qt::Key_Return);
    ASSERT_TRUE(emulator->waitForCommands(2, 5s));

    // A push button with the focus takes Enter itself: the loop starts and stops.
    f.BpMesureBoucle->setFocus();
    QTest::keyClick(f.BpMesureBoucle, Qt::Key_Return);
    EXPECT_FALSE(h.vars->Idle);
    QTest::keyClick(f.BpMesureBoucle, Qt::Key_Return);
    EXPECT_TRUE(h.vars->Idle);
    ASSERT_TRUE(emulator->waitForCommands(4, 5s));
    EXPECT_TRUE(isPark(emulator->commands()[3]));
}

// Enter straight after start-up makes one sweep, wherever the focus started.
TEST_F(MeasureTest, EnterAtStartUpMakesOneSweep) {
    TFormVna& f = h.start();
    f.TimerBoucle->setInterval(60000);
    ASSERT_TRUE(h.showActive());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Return);
    ASSERT_TRUE(emulator->waitForCommands(2, 5s));
    EXPECT_TRUE(isPark(emulator->commands()[1]));
    EXPECT_TRUE(h.vars->Idle);
    EXPECT_FALSE(f.TimerBoucle->isActive());
}

// Opening any menu of the bar, or the About item, stops continuous sweeping with a
// park; the normally hidden phase menu leaves it running.
TEST_F(MeasureTest, OpeningAMenuStopsTheLoopExceptThePhaseMenu) {
    TFormVna& f = h.start();
    f.TimerBoucle->setInterval(60000);
    struct Case {
        const char* name;
        std::function<void()> open;
        bool stops;
    };
    const Case cases[] = {
        {"MFichier", [&] { emit f.MFichier->aboutToShow(); }, true},
        {"MMode", [&] { emit f.MMode->aboutToShow(); }, true},
        {"MBandespredefinis", [&] { emit f.MBandespredefinis->aboutToShow(); }, true},
        {"MModuleMultiplicateur", [&] { emit f.MModuleMultiplicateur->aboutToShow(); }, true},
        {"MParametres", [&] { emit f.MParametres->aboutToShow(); }, true},
        {"MConfigurations", [&] { emit f.MConfigurations->aboutToShow(); }, true},
        {"MApropos",
         [&] {
             f.MApropos->trigger();
             h.app->windows().get<TFormApropos>().BpOkClick();   // the window takes the clicks again
         },
         true},
        {"MPhase", [&] { emit f.MPhase->aboutToShow(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(f.BpMesureBoucle, Qt::LeftButton);
        ASSERT_FALSE(h.vars->Idle);
        const std::size_t sent = emulator->commands().size();
        c.open();
        EXPECT_EQ(h.vars->Idle, c.stops);
        if (!c.stops) {
            f.stopLoop();
            ASSERT_TRUE(h.vars->Idle);
        }
        ASSERT_TRUE(emulator->waitForCommands(sent + 1, 5s));
        EXPECT_TRUE(isPark(emulator->commands().back()));
        EXPECT_FALSE(h.vars->ComOpen);
    }
}

TEST_F(MeasureTest, ClosingDuringContinuousSweepingParksBeforeSavingSettings) {
    TFormVna& f = h.start();
    f.TimerBoucle->setInterval(60000);
    f.BpMesureBoucleClick();
    ASSERT_FALSE(h.vars->Idle);
    f.setEnabled(false);  // as while a dialog is shown: the window still closes properly
    f.close();
    ASSERT_TRUE(emulator->waitForCommands(2, 5s));
    EXPECT_TRUE(isPark(emulator->commands().back()));
    EXPECT_FALSE(h.vars->ComOpen);
    EXPECT_TRUE(h.readFile("Divo_dizuVOZ.ini").contains("Version=2008"));
}

// The window manager's close button ends the program with the settings written, even
// while a window that refuses to close is shown: the calibration window after its
// transmission step waits for its save, with Cancel off. The toolkit would otherwise
// take its refusal for the whole program's and keep running without a main window.
TEST_F(MeasureTest, TheCloseButtonEndsTheProgramWhateverWindowIsShown) {
    TFormVna& f = h.start();
    ASSERT_TRUE(h.showActive());
    f.MEtalonnageT1->trigger();
    auto& calibration = h.app->windows().get<TFormCalibrage>();
    calibration.BpVnaOk1Click();
    ASSERT_TRUE(calibration.isVisible());
    ASSERT_FALSE(calibration.BpCancel->isEnabled());

    bool closeAsked = false;
    QTimer::singleShot(0, &f, [&] {
        closeAsked = true;
        QCloseEvent close;   // as from the window manager: to the window, not through close()
        QApplication::sendEvent(f.windowHandle(), &close);
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    deadline.start(10000);
    EXPECT_EQ(QApplication::exec(), 0) << "the program kept running";
    EXPECT_TRUE(closeAsked);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(calibration.isVisible());
    EXPECT_TRUE(h.readFile("Divo_dizuVOZ.ini").contains("Version=2008"));
}

TEST_F(MeasureTest, MissingPortIsReportedAndTheLoopDoesNotRun) {
    configure(h.file("no-such-tty").toStdString());
    TFormVna& f = h.start();
    auto& v = *h.vars;
    EXPECT_FALSE(v.ComSelected);
    h.messages.clear();

    f.BpUneMesureClick();
    EXPECT_EQ(h.texts(), std::vector<std::string>{"Error ComPort Acces ! (2)"});
    EXPECT_TRUE(f.BpUneMesure->isEnabled());

    h.messages.clear();
    f.BpMesureBoucleClick();
    EXPECT_EQ(h.texts(), std::vector<std::string>{"Error ComPort Acces ! (2)"});
    EXPECT_TRUE(v.Idle);
    EXPECT_FALSE(f.TimerBoucle->isActive());
    EXPECT_EQ(f.BpMesureBoucle->text().toStdString(), v.LangText[LangSlot::ContinuousSweep].str());
    EXPECT_TRUE(f.BpUneMesure->isEnabled());
    EXPECT_TRUE(emulator->commands().empty());
}

TEST_F(MeasureTest, BusyPortIsReportedWithItsNameAndTheLoopDoesNotRun) {
    platform::SerialPort holder;
    holder.open(emulator->slavePath(), {});
    TFormVna& f = h.start();
    auto& v = *h.vars;
    h.messages.clear();

    f.BpUneMesureClick();
    ASSERT_FALSE(h.messages.empty());
    EXPECT_NE(h.messages[0].text.find("COM7"), std::string::npos) << h.messages[0].text;
    EXPECT_FALSE(v.ComOpen);

    h.messages.clear();
    f.BpMesureBoucleClick();
    ASSERT_EQ(h.messages.size(), 1u) << ::testing::PrintToString(h.texts());
    EXPECT_NE(h.messages[0].text.find("COM7"), std::string::npos) << h.messages[0].text;
    EXPECT_TRUE(v.Idle);
    EXPECT_FALSE(f.TimerBoucle->isActive());
    EXPECT_EQ(f.BpMesureBoucle->text().toStdString(), v.LangText[LangSlot::ContinuousSweep].str());
    EXPECT_TRUE(f.BpUneMesure->isEnabled());
    EXPECT_TRUE(emulator->commands().empty());

    // Once the port is free again, measuring works without a restart.
    holder.close();
    h.messages.clear();
    f.BpUneMesureClick();
    EXPECT_TRUE(emulator->waitForCommands(2, 5s));
    EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());
}

TEST_F(MeasureTest, SilentInstrumentFailsASweepAndTheLoopButtonStaysUsable) {
    emulator->setFault(dizuvoz::Fault::Silent);
    JumpingClock clock;
    TFormVna& f = h.start(&clock);
    auto& v = *h.vars;
    const QImage before = shown(f);
    h.messages.clear();
    const std::size_t sentAtStart = emulator->commands().size();

    // With time jumping, a sweep gives up before the emulator has read its command, and
    // the next sweep's purge would cut that command short: wait for each one to arrive.
    f.BpUneMesureClick();
    ASSERT_TRUE(emulator->waitForCommands(sentAtStart + 1, 5s));
    EXPECT_EQ(h.texts(), std::vector<std::string>{"No receipt of the data since the material ! (1)"});
    EXPECT_EQ(f.BpMesureBoucle->text().toStdString(), v.LangText[LangSlot::ContinuousSweep].str());
    EXPECT_TRUE(v.ComOpen);  // kept for the next sweep
    EXPECT_TRUE(f.BpUneMesure->isEnabled());
    EXPECT_TRUE(f.EditFrDebut->isEnabled());
    EXPECT_FALSE(f.Led->Status());
    EXPECT_EQ(shown(f), before);

    // The loop button kept its caption, so F12 starts the loop; its first sweep fails
    // and it ends as after a stop, without parking.
    h.messages.clear();
    f.FormShortCut(Qt::Key_F12);
    ASSERT_TRUE(emulator->waitForCommands(sentAtStart + 2, 5s));
    EXPECT_EQ(h.texts(), std::vector<std::string>{"No receipt of the data since the material ! (1)"});
    EXPECT_TRUE(v.Idle);
    EXPECT_TRUE(v.ComOpen);
    EXPECT_FALSE(f.TimerBoucle->isActive());
    EXPECT_EQ(f.BpMesureBoucle->text().toStdString(), v.LangText[LangSlot::ContinuousSweep].str());
    EXPECT_TRUE(f.BpUneMesure->isEnabled());
    EXPECT_TRUE(f.EditEchantillons->isEnabled());
    EXPECT_EQ(f.windowTitle().toStdString(), " Divo dizuVOZ -Mode : Antenne ( COM7 :  Hardware )");
    for (const auto& c : emulator->commands()) EXPECT_FALSE(isPark(c)) << "parked after a failed start";
}

// A loop whose tick fails: the sweep's message, then the loop's, and the port closed.
TEST_F(MeasureTest, ALoopWhoseTickTimesOutEndsWithBothMessagesAndThePortClosed) {
    JumpingClock clock;
    clock.jumping = false;
    TFormVna& f = h.start(&clock);
    auto& v = *h.vars;
    f.TimerBoucle->setInterval(60000);
    f.BpMesureBoucleClick();
    ASSERT_FALSE(v.Idle);
    emulator->setFault(dizuvoz::Fault::Silent);
    clock.jumping = true;
    h.messages.clear();
    f.TimerBoucleTimer();
    EXPECT_EQ(h.texts(), (std::vector<std::string>{"No receipt of the data since the material ! (1)",
                                                    "Error Read Data to comport ! (10)."}));
    EXPECT_TRUE(v.Idle);
    EXPECT_FALSE(v.ComOpen);
    EXPECT_FALSE(v.ComSelected);
    EXPECT_FALSE(f.TimerBoucle->isActive());
    EXPECT_EQ(f.BpMesureBoucle->text().toStdString(), v.LangText[LangSlot::ContinuousSweep].str());
    EXPECT_TRUE(f.BpUneMesure->isEnabled());
}

}  // namespace
