// The main window without an instrument: start-up, closing, resizing, modes and inputs.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>

#include "analyser/core/language.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/dialogs/form_saisie.h"
#include "analyser/ui/widgets/led.h"
#include "analyser/ui/tests/window_harness.h"

using analyser::LangSlot;
using analyser::ui::test::WindowHarness;

namespace {

// Starts in an empty folder, so the values checked are the built-in defaults and the captions are
// the French ones.
TEST(FormVnaStartup, NoFilesGiveTheDefaultsAndAnIdleWindow) {
    WindowHarness h;
    TFormVna& f = h.start();
    const auto& v = *h.vars;

    EXPECT_EQ(v.AppDir, h.dir() + "/");
    EXPECT_EQ(v.ComNumber, 0);
    EXPECT_EQ(v.HardwareText, "");
    EXPECT_EQ(f.windowTitle().toStdString(), " Divo dizuVOZ - Mode : Antenne ");
    // With no COM port set, neither sweep button can be pressed.
    EXPECT_FALSE(f.BpUneMesure->isEnabled());
    EXPECT_FALSE(f.BpMesureBoucle->isEnabled());
    EXPECT_FALSE(f.MDizuVOZ->isEnabled());
    EXPECT_TRUE(f.Compenserlebugdufirmware->isChecked());
    EXPECT_FALSE(f.MModuleMultiplicateur->menuAction()->isVisible());
    EXPECT_FALSE(f.MPhase->menuAction()->isVisible());
    EXPECT_FALSE(f.MTracer50ohms->isChecked());
    EXPECT_TRUE(f.MTracerFrequences->isChecked());
    EXPECT_FALSE(f.TraceM1->isChecked());
    EXPECT_EQ(f.N1a180mhz->text(), "0.1 - 180 MHz");
    EXPECT_EQ(f.BpMesureBoucle->text(), "x Mesures");
    EXPECT_EQ(f.EditFrFin->text(), "180");
    EXPECT_EQ(v.FStartHz, 1000000u);
    EXPECT_EQ(v.FEndHz, 180000000u);
    EXPECT_EQ(v.Samples, 500);
    // (180 MHz - 1 MHz) / 500 intervals = 358000 Hz.
    EXPECT_EQ(v.StepHz, 358000.0f);
    // Index 500 is the last point: 500 intervals have 501 points, and the last one lies exactly on
    // the end frequency.
    EXPECT_EQ(v.FreqHz[500], 180000000.0);
    EXPECT_EQ(f.LabelSteps->text(), "(Step : 358000 Hz)");
    EXPECT_TRUE(h.saw("Language File Not Found !"));
    EXPECT_TRUE(h.saw(" Please Calibrate your dizuVOZ in first"));

    // The first graph has the window's size: 800 x 570 gives 670 x 390.
    EXPECT_EQ(v.GraphWidth, 670);
    // The window keeps 130 pixels of width and 180 of height for its controls: 800 - 130 = 670 and
    // 570 - 180 = 390.
    EXPECT_EQ(v.GraphHeight, 390);
    EXPECT_EQ(f.Image->pixmap().size(), QSize(670, 390));
}

TEST(FormVnaStartup, WithoutAPortTheSweepHandlersAndShortcutsDoNothingSilently) {
    WindowHarness h;
    TFormVna& f = h.start();
    // The start-up has already given messages, so the handlers are judged by whether the count
    // grows.
    const auto before = h.messages.size();
    // Called directly, past the disabled buttons: the handlers themselves must notice that there
    // is no port.
    f.BpUneMesureClick();
    f.BpMesureBoucleClick();
    f.FormShortCut(Qt::Key_F12);
    f.FormShortCut(Qt::Key_Space);
    EXPECT_EQ(h.messages.size(), before);
    // Still idle, so no sweep was begun and left hanging.
    EXPECT_TRUE(h.vars->Idle);
    EXPECT_FALSE(h.app->port().isOpen());
}

// The language files and the window description reach the controls by these names.
TEST(FormVnaStartup, ControlsCarryTheirNames) {
    WindowHarness h;
    TFormVna& f = h.start();
    // Looked up as QObject, the base class of widgets and timers alike, so one list serves for
    // both.
    for (const char* name : {"BpMesureBoucle", "BpUneMesure", "Led", "LabelLecture", "LabelCOM",
                             "EditFrDebut", "EditFrFin", "EditEchantillons", "EditCalageRl",
                             "LabelSteps", "Image", "Barre", "ShapeSwr", "ShapeZ", "ShapeRl",
                             "ShapePhase", "ShapeRs", "ShapeXs", "ShapeM1", "ShapeM2", "ShapeMini",
                             "TimerBoucle"})
        EXPECT_NE(f.findChild<QObject*>(name), nullptr) << name;
}

TEST(FormVnaStartup, SettingsFileIsAppliedAndWrittenBackOnClose) {
    WindowHarness h;
    // The name differs in case from the program's own spelling; the file must be found all the
    // same and be the one written at close.
    h.writeFile("divo_dizuvoz.INI",
                "[Configure]\r\nComPort=0\r\nVNA1=1\r\nOrvane=OUI\r\n"
                "Enable Frequency Extender Menu=2\r\nCompensate firmware Step Bug=0\r\n"
                "Form Left=17\r\nForm Top=23\r\nKeep=me\r\n"
                "[Trace]\r\n50ohms=1\r\nVertical=0\r\nStart M1=1\r\n");
    TFormVna& f = h.start();
    EXPECT_TRUE(h.vars->Vna1Mode);
    EXPECT_EQ(f.EditFrDebut->text(), "1");
    // In this mode the upper limit falls from 180 to 65 MHz, which the edit, the value in Hz and
    // the menu text must all follow.
    EXPECT_EQ(f.EditFrFin->text(), "65");
    EXPECT_EQ(h.vars->FEndHz, 65000000u);
    EXPECT_EQ(f.N1a180mhz->text(), "1 - 65 MHz");
    EXPECT_TRUE(f.VNA11->isChecked());
    EXPECT_TRUE(f.MPhase->menuAction()->isVisible());
    EXPECT_TRUE(f.MModuleMultiplicateur->menuAction()->isVisible());
    // The stored 2 leaves this item unchecked, and the close writes 0 in its place.
    EXPECT_FALSE(f.EnableFreqExt->isChecked());
    EXPECT_FALSE(f.Compenserlebugdufirmware->isChecked());
    EXPECT_TRUE(f.MTracer50ohms->isChecked());
    EXPECT_FALSE(f.MTracerFrequences->isChecked());
    EXPECT_TRUE(f.MPlacerMarqueur1->isChecked());
    EXPECT_TRUE(f.TraceM1->isChecked());
    // The offscreen screen, 800 pixels wide, holds the 800-pixel window whole only at 0.
    ASSERT_EQ(f.screen()->availableGeometry().width(), 800);
    // The stored left edge of 17 would put the right edge at 817, past 800, so it becomes 0. The
    // stored top of 23 is kept.
    EXPECT_EQ(f.pos(), QPoint(0, 23));

    // Turns the item off after the file had turned it on, so the 0 found below must come from the
    // state at close.
    f.MTracer50ohms->trigger();
    // Closing writes the settings, so the file is read only after this.
    f.close();
    const QString ini = QString::fromLatin1(h.readFile("divo_dizuvoz.INI"));
    // A key the program does not know must survive the rewriting of the file.
    EXPECT_TRUE(ini.contains("Keep=me"));
    // This key was not in the file read; the close adds it.
    EXPECT_TRUE(ini.contains("Version=2008"));
    EXPECT_TRUE(ini.contains("50ohms=0"));
    EXPECT_TRUE(ini.contains("Enable Frequency Extender Menu=0"));
    EXPECT_TRUE(ini.contains("Compensate firmware Step Bug=0"));
    EXPECT_TRUE(ini.contains("Start M1=1"));
    EXPECT_TRUE(ini.contains("VNA1=1"));
    EXPECT_FALSE(QFile::exists(h.file("Divo_dizuVOZ.ini")));  // same file, its own case kept
}

// A stored position near the screen's corner, and a main window moved partly off its
// screen: the main window and every window placed on it show whole.
TEST(FormVnaStartup, WindowsStayWhollyOnTheScreen) {
    WindowHarness h;
    // A screen can be asked for only once the Qt application exists, and h.start() comes later
    // because it needs the file written below.
    testsupport::testApplication();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Places the corner 100 pixels from the right and 70 from the bottom, so a window put there as
    // stored would be mostly off the screen.
    h.writeFile("Divo_dizuVOZ.ini", QString("[Configure]\r\nForm Left=%1\r\nForm Top=%2\r\n")
                                        .arg(area.right() - 100)
                                        .arg(area.bottom() - 70)
                                        .toLatin1());
    TFormVna& f = h.start();
    f.show();
    // The offscreen screen is as wide as the smallest window: its frame cannot fit the
    // width, and the window keeps its left edge on the screen's.
    const QRect frame = f.frameGeometry();
    EXPECT_EQ(frame.left(), area.left());
    // Unlike the width, the height fits, so top and bottom must both lie inside.
    EXPECT_GE(frame.top(), area.top());
    EXPECT_LE(frame.bottom(), area.bottom());

    auto& windows = h.app->windows();
    struct Case {
        const char* name;
        std::function<void()> open;
        // Called after open, so the test looks at the window in the state the command left it in.
        std::function<QWidget&()> window;
    } cases[] = {
        {"value entry", [&] { f.EditFrM1DblClick(); }, [&]() -> QWidget& { return windows.get<TFormSaisie>(); }},
        {"calculator", [&] { f.BpCalculeClick(); }, [&]() -> QWidget& { return windows.get<TFormCalcule>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first corner pushes the main window out to the right and below. The second puts its
        // left edge 650 pixels off the screen, with about 150 of its 800 still showing.
        for (const QPoint corner : {QPoint(area.right() - 150, area.bottom() - 100), QPoint(area.left() - 650, area.top())}) {
            f.move(corner);
            c.open();
            QWidget& w = c.window();
            // Checked first, since the position of a window that never opened would prove nothing.
            ASSERT_TRUE(w.isVisible());
            EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
            // Hidden so that the next corner has to open and place it again.
            w.hide();
        }
    }
}

TEST(FormVnaStartup, ColourAndBandFilesAreReadAndTheSwatchesShowTheScreenColours) {
    WindowHarness h;
    // The colours are decimal numbers with red in the lowest byte: 65280 is 0x00FF00, pure green,
    // and 16711680 is 0xFF0000, pure blue.
    h.writeFile("Divo_Colors.ini", "[Color SCR]\r\nSwr=65280\r\nM2=16711680\r\n[Color PRN]\r\nFrame=255\r\n");
    h.writeFile("Divo_Bands.ini", "[Bands]\r\n17m Start=17.9\r\n");
    TFormVna& f = h.start();
    // A swatch shows its colour through the window role of its palette, so the colour is read from
    // there.
    auto swatch = [](QFrame* shape) { return shape->palette().color(QPalette::Window); };
    EXPECT_EQ(swatch(f.ShapeSwr), QColor(0, 255, 0));
    EXPECT_EQ(swatch(f.ShapeM2), QColor(0, 0, 255));
    EXPECT_EQ(swatch(f.ShapeM1), QColor(255, 0, 0));     // default
    EXPECT_EQ(swatch(f.ShapeXs), QColor(0, 128, 128));   // default teal
    // Printer colours are kept apart from the screen ones; this one has no swatch and is checked
    // in the table.
    EXPECT_EQ(h.vars->Colors[analyser::ColorFrame][analyser::TargetPrinter], 255u);
    // The 17 m band is row 7, and its limit is kept as the text of the file.
    EXPECT_EQ(h.vars->BandTable[analyser::BandStart][7], "17.9");
}

// A first start in an empty folder: the language files beside the program give English.
TEST(FormVnaStartup, EmptyWorkingFolderTakesTheShippedEnglish) {
    WindowHarness h;
    // The source folder analyser/ holds them in lng/, found without regard to case.
    h.programDir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
    TFormVna& f = h.start();
    EXPECT_FALSE(h.saw("Language File Not Found !"));
    EXPECT_EQ(f.BpUneMesure->text(), "1 Sweep");
    EXPECT_EQ(f.BpMesureBoucle->text(), "x Sweeps");
    EXPECT_EQ(h.vars->LangText[LangSlot::Cancel], "Cancel");
    // The name comes from the language file too: without one it is the French "Antenne".
    EXPECT_EQ(h.vars->ModeName, "Antenna");
}

TEST(FormVnaStartup, LanguageFileCaptionsTheControls) {
    WindowHarness h;
    // The folder is looked for below the working folder, and the settings file written below names
    // the file to take from it.
    h.folder().mkdir("Lng");
    h.writeFile("Lng/Test.lng", "[Main]\r\n1 Sweep=One sweep\r\nFrequency=Freq\r\nx Sweep=Loop\r\n"
                                "Antenna=Aerial\r\nRead=<b>Reading</b>\r\n");
    h.writeFile("Divo_dizuVOZ.ini", "[Configure]\r\nLanguage=Test.lng\r\n");
    TFormVna& f = h.start();
    EXPECT_FALSE(h.saw("Language File Not Found !"));
    EXPECT_EQ(f.BpUneMesure->text(), "One sweep");
    EXPECT_EQ(f.BpMesureBoucle->text(), "Loop");
    // The file gives just the word; the spaces and the colon around it are added by the program.
    EXPECT_EQ(f.findChild<QGroupBox*>("GroupBoxC")->title(), " Freq : ");
    // One key reaches both the stored mode name and the label that shows it.
    EXPECT_EQ(h.vars->ModeName, "Aerial");
    EXPECT_EQ(f.LabelMode->text(), "Aerial");
    const auto* reading = f.findChild<QLabel*>("LabelLecture");
    EXPECT_EQ(reading->text(), "<b>Reading</b>");
    EXPECT_EQ(reading->textFormat(), Qt::PlainText) << "file texts are never rich text";
}

// A settings "file" that cannot be read: defaults at start, and closing reports that it
// cannot write instead of replacing what it could not read.
TEST(FormVnaStartup, UnreadableSettingsFileIsReportedAtCloseAndKept) {
    WindowHarness h;
    // A folder under the file's name can be neither read nor written as a file, whatever rights
    // the user has.
    h.folder().mkdir("Divo_dizuVOZ.ini");
    TFormVna& f = h.start();
    EXPECT_EQ(h.vars->ComNumber, 0);
    // Closing tries to write the settings, which fails here and gives the message counted below.
    f.close();
    const std::string path = h.vars->AppDir + "Divo_dizuVOZ.ini";
    const std::vector<std::string> texts = h.texts();
    // The literal is split after \xA9 because the c that follows is a hex digit and would be taken
    // into the escape. A count is used since the start-up adds messages of its own.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Impossible d'\xC3\xA9" "crire dans " + path), 1)
        << ::testing::PrintToString(texts);
    EXPECT_FALSE(f.isVisible()) << "the window closes all the same";
    EXPECT_TRUE(QFileInfo(h.file("Divo_dizuVOZ.ini")).isDir());
}

TEST(FormVnaStartup, SecondCopyEndsAfterItsMessageTouchingNoFile) {
    WindowHarness h;
    // The test itself plays the running copy by holding the lock; tryLock(0) does not wait.
    QLockFile running(h.lockPath());
    ASSERT_TRUE(running.tryLock(0));

    TFormVna& f = h.start();
    // The form is still returned but marked as refused, so the caller can tell that the program
    // must end.
    EXPECT_TRUE(f.refusedAsSecondCopy());
    // One message only: the start-up stopped before its usual warnings about missing files.
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0].text, " Software already in use  !\r Software \" terminated ! \".");
    EXPECT_EQ(h.messages[0].kind, platform::MessageKind::Error);
    f.close();
    h.app.reset();
    // Neither the close nor the end of the program may write settings, as they belong to the copy
    // that is running.
    EXPECT_TRUE(h.folder().entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // The refused copy must not have taken or removed the other one's lock.
    EXPECT_TRUE(running.isLocked());
}

TEST(FormVnaStartup, FirstCopyHoldsTheLockUntilItEndsAndTakesOverACrashedOne) {
    WindowHarness h;
    {
        // The lock of a copy whose process is gone (a crash): the lock file stays behind.
        QLockFile crashed(h.lockPath());
        // Taking a real lock first gives a file in QLockFile's own format, which needs just one
        // line changed.
        ASSERT_TRUE(crashed.tryLock(0));
        QFile f(h.lockPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray content = f.readAll();
        f.close();
        // The first line is the process number; the new one stands for a process that is gone.
        content.replace(0, content.indexOf('\n'), "999999999");
        // unlock() removes the file, so the changed content can be written only after it.
        crashed.unlock();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The end of the block closes the file, so the content is complete on disk before the
        // program starts.
        f.write(content);
    }
    h.start();
    EXPECT_FALSE(h.form().refusedAsSecondCopy());
    // A second lock object on the same path: it fails while the program holds the lock and
    // succeeds once it has ended.
    QLockFile probe(h.lockPath());
    EXPECT_FALSE(probe.tryLock(0));
    h.form().close();
    // The lock is tried again only after the program has ended, not merely after its window has
    // closed.
    h.app.reset();
    EXPECT_TRUE(probe.tryLock(0));
}

TEST(FormVnaResize, GraphFollowsTheWindowWithinItsLimits) {
    WindowHarness h;
    TFormVna& f = h.start();
    // Qt delivers resize events at once to a visible window; a hidden one gets them when it is
    // shown.
    f.show();
    // The size asked of the window and the size the graph must get: 1000 x 700 less 130 x 180
    // gives 870 x 520. Sizes beyond the limits give the graph of the limit itself.
    struct Case { QSize asked; QSize graph; };
    const Case cases[] = {
        {{1000, 700}, {870, 520}},
        {{700, 400}, {670, 390}},      // below the minimum: 800 x 570
        {{3500, 2500}, {2870, 1820}},  // above the maximum: 3000 x 2000
    };
    for (const auto& c : cases) {
        f.resize(c.asked);
        EXPECT_EQ(QSize(h.vars->GraphWidth, h.vars->GraphHeight), c.graph) << c.asked.width();
        // The graph's stored size, the drawn picture and the label holding it must agree, or the
        // picture would be cut or leave a gap.
        EXPECT_EQ(f.Image->pixmap().size(), c.graph);
        EXPECT_EQ(f.Image->size(), c.graph);
    }
}

TEST(FormVnaModes, EachModeSetsItsCurvesPanelsAndNames) {
    WindowHarness h;
    TFormVna& f = h.start();
    struct Case {
        // The handler is called through a member pointer, so one loop runs all four modes.
        void (TFormVna::*click)();
        // Also the position of the mode's item in the menu, used below to find the text expected
        // in the title.
        int index;
        bool transmission;
        const char* name;
        // Whether each of these check boxes must be ticked right after the mode is chosen.
        bool swr, z, rl, phase, m1;
        // Whether the marker box can be changed, then which of the three panels shows.
        bool m1Enabled, pertes, longueur, rx;
        const char* rlCaption;
    };
    // Antenna comes last because the program starts in it: reached from another mode, its settings
    // must really be put back.
    const Case cases[] = {
        {&TFormVna::MPerteClick, 1, false, "Pertes", false, false, true, false, true, false, true, false, false, "R.L."},
        {&TFormVna::MLongueurClick, 2, false, "Longueur", false, true, false, true, true, false, false, true, false, "R.L."},
        {&TFormVna::MTransmissionClick, 3, true, "Transmission", false, false, true, true, false, true, false, false, false, "T.L."},
        {&TFormVna::MAntenneClick, 0, false, "Antenne", true, false, true, false, false, true, false, false, true, "R.L."},
    };
    // The panels report themselves visible only when the window that holds them is shown.
    f.show();
    for (const auto& c : cases) {
        (f.*c.click)();
        const auto& v = *h.vars;
        EXPECT_EQ(v.ModeIndex, c.index);
        EXPECT_EQ(v.TransmissionMode, c.transmission);
        EXPECT_EQ(v.ModeName, c.name);
        EXPECT_EQ(f.LabelMode->text().toStdString(), c.name);
        EXPECT_EQ(f.TraceSWR->isChecked(), c.swr) << c.name;
        EXPECT_EQ(f.TraceZ->isChecked(), c.z) << c.name;
        EXPECT_EQ(f.TraceRL->isChecked(), c.rl) << c.name;
        EXPECT_EQ(f.TracePhase->isChecked(), c.phase) << c.name;
        EXPECT_EQ(f.TraceM1->isChecked(), c.m1) << c.name;
        EXPECT_EQ(f.TraceM1->isEnabled(), c.m1Enabled) << c.name;
        EXPECT_EQ(f.PanelPertes->isVisible(), c.pertes) << c.name;
        EXPECT_EQ(f.PanelLong->isVisible(), c.longueur) << c.name;
        EXPECT_EQ(f.PanelRx->isVisible(), c.rx) << c.name;
        EXPECT_EQ(f.TraceRL->text().toStdString(), c.rlCaption);
        // The markers are the same in all four modes: with steps of 358 kHz from 1 MHz, index 167
        // is 60.786 MHz and 330 is 119.14 MHz.
        EXPECT_EQ(v.M1Index, 167);
        EXPECT_EQ(v.M2Index, 330);
        // With no sweep made, the curves hold their resting values: a loss of 100 and an SWR of 0,
        // looked at on the first and the last point.
        EXPECT_EQ(v.LossDb[0], 100.0);
        EXPECT_EQ(v.SwrRatio[500], 0.0);
        // The title ends in a space and names no file, unlike the one after a load.
        EXPECT_EQ(f.windowTitle().toStdString(),
                  " Divo dizuVOZ - Mode : " + f.findChild<QMenu*>("MMode")->actions()[c.index]->text().toStdString() + " ");
    }
}

// Menu shortcuts act while a number edit has the focus, as everywhere in the window.
TEST(FormVnaModes, ShortcutsReachTheMenuFromTheEdits) {
    WindowHarness h;
    TFormVna& f = h.start();
    // Shortcuts act only in the active window, so the test cannot go on without it.
    ASSERT_TRUE(h.showActive());
    f.EditFrDebut->setFocus();
    QTest::keyClick(f.EditFrDebut, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(h.vars->ModeIndex, 3);
    QTest::keyClick(f.EditFrDebut, Qt::Key_A, Qt::ControlModifier);  // the edit's select-all key
    EXPECT_EQ(h.vars->ModeIndex, 0);
    EXPECT_TRUE(f.MAntenne->isChecked());
    // The keys went to the menu and left no letter in the edit.
    EXPECT_EQ(f.EditFrDebut->text(), "1");
}

// The generator item opens its own window: it never takes the mode's check mark.
// The generator item never takes the mode's check mark; the generator, here ended at
// once for want of a port, hands back to the Antenna mode.
TEST(FormVnaModes, GeneratorItemIsNeverCheckedAndEndsInTheAntennaMode) {
    WindowHarness h;
    TFormVna& f = h.start();
    // Leaves the Antenna mode first; otherwise finding it at the end would prove nothing.
    f.MPerteClick();
    // Triggered as from the menu, where a checkable item would toggle its own mark.
    f.MGenerateur->trigger();
    EXPECT_FALSE(f.MGenerateur->isChecked());
    EXPECT_TRUE(f.MAntenne->isChecked());
    EXPECT_EQ(h.vars->ModeIndex, 0);
}

TEST(FormVnaInputs, RangeAndSamplesAreCheckedBeforeEachSweep) {
    WindowHarness h;
    TFormVna& f = h.start();
    auto& v = *h.vars;
    // Three texts as entered, the three texts the check must leave in the edits, and the numbers
    // it must store.
    struct Case {
        const char *start, *end, *samples;
        const char *startAfter, *endAfter, *samplesAfter;
        uint32_t startHz, endHz;
        int n;
    };
    // The sample count is brought into range, 5 to 10 and 9999 to 1000, while "0010" counts as 10
    // and keeps its text. An end of 200 becomes 180. The rows share one window and run in order,
    // and the check after the loop relies on the last one.
    const Case cases[] = {
        {"1", "180", "500", "1", "180", "500", 1000000, 180000000, 500},
        {"0.1", "30", "5", "0.1", "30", "10", 100000, 30000000, 10},
        {"0.09", "30", "9999", "0.1", "30", "1000", 100000, 30000000, 1000},  // start refused
        {"50", "40", "0010", "0.1", "40", "0010", 100000, 40000000, 10},      // start above end
        {"", "", "500", "1", "180", "500", 1000000, 180000000, 500},          // empty: fall-backs
        {"3", "200", "500", "3", "180", "500", 3000000, 180000000, 500},      // end above the limit
    };
    for (const auto& c : cases) {
        f.EditFrDebut->setText(c.start);
        f.EditFrFin->setText(c.end);
        f.EditEchantillons->setText(c.samples);
        EXPECT_TRUE(f.ValidateSweepInputs());
        EXPECT_EQ(f.EditFrDebut->text().toStdString(), c.startAfter) << c.start;
        EXPECT_EQ(f.EditFrFin->text().toStdString(), c.endAfter) << c.end;
        EXPECT_EQ(f.EditEchantillons->text().toStdString(), c.samplesAfter) << c.samples;
        EXPECT_EQ(v.FStartHz, c.startHz) << c.start;
        EXPECT_EQ(v.FEndHz, c.endHz) << c.end;
        EXPECT_EQ(v.Samples, c.n) << c.samples;
        // The remembered text follows what the edit shows after the check, not what was entered.
        EXPECT_EQ(v.LastStartText, c.startAfter);
    }

    h.messages.clear();
    // Lowered by hand, so that the next change of the edit can be seen to raise it.
    v.RecalcCal = false;
    // Changing the text is enough to raise the flag, before any check has run.
    f.EditFrDebut->setText("1..2");
    EXPECT_TRUE(v.RecalcCal);
    EXPECT_FALSE(f.ValidateSweepInputs());
    // A text that is no number stores nothing: the 3 MHz of the last row stays.
    EXPECT_EQ(v.FStartHz, 3000000u);
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0].text, "'1..2' is not a valid floating point value");
}

// Typed key by key through the edit's key filter: half decibels, negative ones, and no
// box while a number is on its way.
TEST(FormVnaInputs, LossOffsetEditTakesTypedValuesAndKeepsItsRange) {
    WindowHarness h;
    TFormVna& f = h.start();
    // Fixed here because the keys below use a point, whatever sign the system has.
    h.vars->DecimalChar = ".";
    ASSERT_TRUE(h.showActive());
    // The start-up's messages are counted in, so that the comparison at the end sees just those of
    // the typing.
    const std::size_t messagesBefore = h.messages.size();
    struct Case { const char* keys; const char* after; double offset; };
    // The order matters: "-" and "-." are not numbers yet and keep the 12 of the row before. The
    // values 70 and -61 are out of range and turn both text and offset into 0; 70 does so at its
    // second key, as 7 is still accepted.
    const Case cases[] = {
        {"0.5", "0.5", 0.5}, {"-0.5", "-0.5", -0.5}, {"12", "12", 12}, {"-", "-", 12},
        {"-.", "-.", 12}, {"70", "0", 0}, {"-61", "0", 0}, {"-5.5", "-5.5", -5.5}, {"0.", "0.", 0},
    };
    for (const auto& c : cases) {
        // Emptying the edit must leave the offset alone too, or the "-" row could not find 12.
        f.EditCalageRl->clear();
        QTest::keyClicks(f.EditCalageRl, c.keys);
        EXPECT_EQ(f.EditCalageRl->text().toStdString(), c.after) << c.keys;
        EXPECT_EQ(h.vars->RLOffset, c.offset) << c.keys;
    }
    EXPECT_EQ(h.messages.size(), messagesBefore) << ::testing::PrintToString(h.texts());

    // Leaving the edit on a text that never became a number shows the offset in force.
    f.EditCalageRl->setText("-2.5");
    f.EditCalageRl->setFocus();
    // The sign replaces the whole of "-2.5" and leaves a text that is no number, so the offset
    // stays.
    QTest::keyClick(f.EditCalageRl, Qt::Key_Minus);
    EXPECT_EQ(f.EditCalageRl->text(), "-");
    // Return ends the entry as leaving the edit does, and the text comes back from the offset in
    // force.
    QTest::keyClick(f.EditCalageRl, Qt::Key_Return);
    EXPECT_EQ(f.EditCalageRl->text(), "-2.5");
    EXPECT_EQ(h.vars->RLOffset, -2.5);
}

}  // namespace
