// The port window and the presence prompt in the running application, against emulated
// instruments on real pseudo-terminals.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>

#include "analyser/core/language.h"
#include "analyser/ui/dialogs/form_sel_com.h"
#include "analyser/core/tests/link_clocks.h"
#include "analyser/ui/tests/window_harness.h"
#include "emulators/dizuvoz/emulator.h"
#include "platform/serial/serial_port.h"
#include "testing/captions.h"
#include "testing/qt_application.h"
#include "testing/temp_dir.h"

using analyser::LangSlot;
using analyser::test::JumpingClock;
using analyser::ui::test::WindowHarness;
using platform::MessageAnswer;
using namespace std::chrono_literals;

namespace {

// Runs the whole application against emulated instruments and checks what the port window, its
// search and the presence prompt do to the settings, the main window and the serial line. A test
// links emulators to device names, writes the settings and the device list, and only then starts
// the harness. It then works the windows by clicks or by calling their handlers directly. Results
// are read from three sides: the widgets, the shared variables in h.vars with the settings file,
// and the commands each emulator received.
std::unique_ptr<dizuvoz::Emulator> emulatorWith(dizuvoz::Fault fault) {
    dizuvoz::EmulatorOptions options;
    options.fault = fault;
    return std::make_unique<dizuvoz::Emulator>(options);
}

// The search test expects exactly this command at each port the search could open: a single point
// with a zero step. An emulator that received anything else, or the command twice, fails it.
bool isProbe(const dizuvoz::Command& c) { return c.mode == 0 && c.start == 10738087 && c.count == 1 && c.step == 0; }

class PortWindowTest : public ::testing::Test {
protected:
    // The variable belongs to the process and outlives the fixture, so the next test would
    // otherwise list this test's devices. TearDown runs even when an ASSERT has ended the test
    // early.
    void TearDown() override { unsetenv("EXTRA_SERIAL_PORTS"); }

    // Each device as COMn through the settings' map, listed through EXTRA_SERIAL_PORTS.
    void configure(int comPort, const std::vector<std::pair<int, std::string>>& devices,
                   const std::string& language = "English.lng") {
        // The same devices go into two texts. {{3, a}, {4, b}} gives extra "a:b", with no leading
        // colon, and map "COM3=a" and "COM4=b", each ending its own line. With no devices both
        // stay empty.
        std::string extra, map;
        for (const auto& [n, path] : devices) {
            extra += (extra.empty() ? "" : ":") + path;
            map += "COM" + std::to_string(n) + "=" + path + "\r\n";
        }
        // The last argument overwrites an earlier value, which the captions test needs because it
        // calls configure() once per language.
        setenv("EXTRA_SERIAL_PORTS", extra.c_str(), 1);
        // This replaces the whole file. The device section comes last, so a test can add another
        // COMn line just by appending to the file, as the search test does with COM9.
        h.writeFile("Divo_dizuVOZ.ini", QByteArray::fromStdString("[Configure]\r\nComPort=" + std::to_string(comPort) +
                                                                  "\r\nLanguage=" + language +
                                                                  "\r\n[Serial Devices]\r\n" + map));
        // The shipped language files, from the source folder analyser/lng.
        h.programDir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
    }

    // Only builds the path; linkTo() makes the link. A device can therefore be configured before
    // it exists, which is how the prompt tests start with the instrument absent.
    std::string link(const std::string& name) const { return h.file(QString::fromStdString(name)).toStdString(); }
    // Reads the text from the loaded language table, so an expectation built with it follows the
    // language in use.
    std::string slot(LangSlot::Id index) const { return h.vars->LangText[index].str(); }
    TFormSelCOM& portWindow() { return h.app->windows().get<TFormSelCOM>(); }

    // Keeps the rows in order with "None !" at index 0, so an index into the result is also a row
    // of the list box.
    std::vector<std::string> listed(const TFormSelCOM& w) const {
        std::vector<std::string> items;
        for (int i = 0; i < w.ListBoxCOM->count(); ++i) items.push_back(w.ListBoxCOM->item(i)->text().toStdString());
        return items;
    }

    WindowHarness h;
};

// Two emulators answer correctly, COM4 and COM8, with a wrong answer and a busy port between them.
// Finding COM8 shows that the search neither stops at the first success nor is upset by what
// follows it.
TEST_F(PortWindowTest, SearchFindsTheLastAnsweringPortAndOkMakesItTheAnalysersPort) {
    auto silent = emulatorWith(dizuvoz::Fault::Silent);
    auto answering = emulatorWith(dizuvoz::Fault::None);
    auto wrong = emulatorWith(dizuvoz::Fault::Long);   // 4 bytes and 8 more
    auto busy = emulatorWith(dizuvoz::Fault::None);
    auto later = emulatorWith(dizuvoz::Fault::None);
    silent->linkTo(link("ttySILENT"));
    answering->linkTo(link("ttyANSWER"));
    wrong->linkTo(link("ttyWRONG"));
    busy->linkTo(link("ttyBUSY"));
    later->linkTo(link("ttyLATER"));
    // Holds COM6 open until the end of the test, so the search meets a port that is listed but in
    // use.
    platform::SerialPort holder;
    holder.open(busy->slavePath(), {});
    // Number 7 is left out on purpose of telling rows from port numbers: COM8 stands in row 5, so
    // mixing up the two would show in the checks below.
    configure(0, {{3, link("ttySILENT")}, {4, link("ttyANSWER")}, {5, link("ttyWRONG")}, {6, link("ttyBUSY")},
                  {8, link("ttyLATER")}});
    // A device chosen once and unplugged since: its number goes when a port is chosen.
    h.writeFile("Divo_dizuVOZ.ini",
                h.readFile("Divo_dizuVOZ.ini") + QByteArray::fromStdString("COM9=" + link("unplugged") + "\r\n"));
    TFormVna& f = h.start();
    auto& v = *h.vars;
    EXPECT_FALSE(f.BpUneMesure->isEnabled());   // no port yet
    // Drops whatever was reported during start-up without a port, so the later check for no
    // messages covers the search alone.
    h.messages.clear();

    f.MPortSerie->trigger();
    TFormSelCOM& w = portWindow();
    ASSERT_TRUE(w.isVisible());
    // The main window is disabled for as long as the port window is shown, and must be enabled
    // again on both ways out, OK and Cancel.
    EXPECT_FALSE(f.isEnabled());
    // COM9 is in the settings but its path does not exist, so it gets no row. That leaves six
    // rows, 0 to 5.
    EXPECT_EQ(listed(w), (std::vector<std::string>{"None !", "COM3  " + link("ttySILENT"), "COM4  " + link("ttyANSWER"),
                                                   "COM5  " + link("ttyWRONG"), "COM6  " + link("ttyBUSY"),
                                                   "COM8  " + link("ttyLATER")}));
    EXPECT_EQ(w.BPRecherche->text().toStdString(), "Automatic search");
    EXPECT_EQ(w.GroupBoxCP->title().toStdString(), " dizuVOZ serial port( USB )");
    EXPECT_EQ(w.LabelFiltrage->text().toStdString(), "Filter :");
    // With port 0 configured nothing is preselected, so OK waits for a choice or a successful
    // search.
    EXPECT_FALSE(w.BpOk->isEnabled());

    // The search is over when the click returns; the checks that follow need no waiting.
    QTest::mouseClick(w.BPRecherche, Qt::LeftButton);
    EXPECT_EQ(w.LabelResultat->text().toStdString(), " DizuVOZ = COM8");
    EXPECT_EQ(w.BPRecherche->text().toStdString(), "Automatic search = COM8");
    EXPECT_EQ(w.ListBoxCOM->currentRow(), 5);
    EXPECT_TRUE(w.BpOk->isEnabled());
    EXPECT_TRUE(w.BpCancel->isEnabled() && w.BPRecherche->isEnabled() && w.ListBoxCOM->isEnabled());
    EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());
    // The search opens ports to probe them but must leave none marked as open.
    EXPECT_FALSE(v.ComOpen);
    // The silent and the wrong instrument were asked as well, once each, with no second try. COM6
    // is left out here because its port could not be opened.
    for (auto* probed : {silent.get(), answering.get(), wrong.get(), later.get()}) {
        ASSERT_EQ(probed->commands().size(), 1u);
        EXPECT_TRUE(isProbe(probed->commands()[0])) << probed->commands()[0].text();
    }
    EXPECT_EQ(busy->received(), "");   // held by another program: passed over

    // OK: the port is the analyser's, opened, stored; measuring works at once.
    QTest::mouseClick(w.BpOk, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(v.ComNumber, 8);
    EXPECT_TRUE(v.ComSelected);
    EXPECT_TRUE(v.ComOpen);
    EXPECT_EQ(v.HardwareText, "( COM8 :  Hardware )");
    EXPECT_EQ(f.windowTitle().toStdString(), " Divo dizuVOZ - Mode : " + v.ModeCaption + " ( COM8 :  Hardware )");
    EXPECT_TRUE(f.MDizuVOZ->isEnabled());
    const QByteArray ini = h.readFile("Divo_dizuVOZ.ini");
    EXPECT_TRUE(ini.contains("ComPort=8")) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QByteArray::fromStdString("COM8=" + link("ttyLATER")))) << ini.toStdString();
    // Storing the choice drops the entry whose device is gone. COM4 was not chosen either, but its
    // device is present, so its number is kept.
    EXPECT_FALSE(ini.contains("COM9=")) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QByteArray::fromStdString("COM4=" + link("ttyANSWER")))) << ini.toStdString();
    ASSERT_TRUE(f.BpUneMesure->isEnabled());
    // Forgets the search's probe, so the wait for two commands below counts only those of the
    // measurement.
    later->clearLog();
    f.BpUneMesureClick();
    ASSERT_TRUE(later->waitForCommands(2, 5s));
    EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());

    // Shown again: the port is closed on showing and stays closed after Cancel.
    ASSERT_TRUE(analyser::portPresent(h.app->context().Ports, 8));
    // The open flag and the port object are separate state. Both are set open by hand here, so the
    // checks after the window is shown pass only if showing it resets the two of them.
    v.ComOpen = true;
    h.app->port().open();
    f.MPortSerieClick();
    EXPECT_FALSE(v.ComOpen);
    EXPECT_FALSE(h.app->port().isOpen());
    EXPECT_EQ(w.ListBoxCOM->currentRow(), 5);   // the configured port preselected
    w.BpCancelClick();
    EXPECT_FALSE(h.app->port().isOpen());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(v.ComNumber, 8);
}

// The device is present and would answer a probe, so an empty command log proves that the search
// asks only the ports the current filter lists.
TEST_F(PortWindowTest, FiltersListByKindAndASearchWithNothingListedEndsAtOnce) {
    auto device = emulatorWith(dizuvoz::Fault::None);
    device->linkTo(link("ttyDIZU"));
    configure(3, {{3, link("ttyDIZU")}});
    TFormVna& f = h.start();
    TFormSelCOM& w = portWindow();
    f.MPortSerieClick();
    // Row 0 is "None !", so the configured COM3, the only device listed, is preselected in row 1.
    EXPECT_EQ(w.ListBoxCOM->currentRow(), 1);
    EXPECT_EQ(w.LabelResultat->text().toStdString(), "COM3");

    // Filtered out: "None !" is selected and shown.
    QTest::mouseClick(w.BT, Qt::LeftButton);
    EXPECT_EQ(listed(w), std::vector<std::string>{"None !"});
    EXPECT_EQ(w.ListBoxCOM->currentRow(), 0);
    EXPECT_EQ(w.LabelResultat->text().toStdString(), "None !");
    h.messages.clear();
    // Only "None !" is listed, so there is nothing to probe. The search ends with the not-found
    // text, its button keeps the plain caption without a port, and OK is disabled because no port
    // came out of it.
    w.BpRechercheClick();
    EXPECT_EQ(w.LabelResultat->text().toStdString(), slot(LangSlot::PortNoInstrument));
    EXPECT_EQ(w.BPRecherche->text().toStdString(), slot(LangSlot::PortSearch));
    EXPECT_FALSE(w.BpOk->isEnabled());
    EXPECT_TRUE(device->commands().empty());

    // OK on "None !": no port, measuring refused, 0 stored.
    w.All->click();
    ASSERT_GE(w.ListBoxCOM->currentRow(), 1);   // the machine's own ports are listed too
    // The row number depends on the machine's own ports, so the selected row is checked by its
    // text.
    EXPECT_EQ(listed(w)[w.ListBoxCOM->currentRow()], "COM3  " + link("ttyDIZU"));
    w.ListBoxCOM->setCurrentRow(0);   // as a click on the item

    // "None !" counts as a choice too: selecting it enables OK again after the failed search
    // disabled it.
    ASSERT_TRUE(w.BpOk->isEnabled());
    w.BpOkClick();
    EXPECT_FALSE(w.isVisible());
    // 0 is the number for no port, both in the variables and in the settings file.
    EXPECT_EQ(h.vars->ComNumber, 0);
    EXPECT_FALSE(h.vars->ComSelected);
    EXPECT_EQ(h.vars->HardwareText, "");
    EXPECT_FALSE(f.MDizuVOZ->isEnabled());
    // The title is built as mode, space, hardware text. With an empty hardware text the separating
    // space stays at the end.
    EXPECT_EQ(f.windowTitle().toStdString(), " Divo dizuVOZ - Mode : " + h.vars->ModeCaption + " ");
    EXPECT_TRUE(h.readFile("Divo_dizuVOZ.ini").contains("ComPort=0"));
    EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());
}

// OK was enabled by a click, then a filter change rebuilt the list with nothing chosen
// (no port configured): OK changes nothing and the window stays for Cancel.
TEST_F(PortWindowTest, OkWithNothingChosenChangesNothing) {
    // No device and port 0, so no row stands for a configured port when the list is rebuilt.
    configure(0, {});
    TFormVna& f = h.start();
    TFormSelCOM& w = portWindow();
    f.MPortSerieClick();
    w.ListBoxCOM->setCurrentRow(0);
    ASSERT_TRUE(w.BpOk->isEnabled());
    w.All->click();
    // The rebuilt list has no current row at all, while OK is still enabled from the earlier
    // selection. This differs from a configured port that is filtered out, where the selection
    // falls back to row 0.
    ASSERT_EQ(w.ListBoxCOM->currentRow(), -1);
    // Taken after the filter change and compared as a whole, so any rewrite by OK that alters the
    // file would show.
    const QByteArray before = h.readFile("Divo_dizuVOZ.ini");
    const std::string hardware = h.vars->HardwareText;
    h.messages.clear();

    w.BpOkClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(h.vars->ComNumber, 0);
    EXPECT_EQ(h.vars->HardwareText, hardware);
    EXPECT_EQ(h.readFile("Divo_dizuVOZ.ini"), before);
    EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());
    w.BpCancelClick();
    EXPECT_TRUE(f.isEnabled());
}

// The settings cannot be written (a folder stands where the file should be, then the
// file is read-only): the failure is reported, the choice is in force, and the window
// stays open for Cancel.
TEST_F(PortWindowTest, AnUnwritableSettingsFileKeepsTheWindowOpenWithTheChoiceInForce) {
    auto device = emulatorWith(dizuvoz::Fault::None);
    device->linkTo(link("ttyDIZU"));
    // Set directly and not through configure(), which would write a settings file where the folder
    // has to stand.
    setenv("EXTRA_SERIAL_PORTS", link("ttyDIZU").c_str(), 1);
    // A folder of that name cannot be opened as a file for writing. It is there before the start,
    // so the application also starts without settings.
    ASSERT_TRUE(h.folder().mkdir("Divo_dizuVOZ.ini"));
    TFormVna& f = h.start();
    TFormSelCOM& w = portWindow();
    const QByteArray readOnly = "[Configure]\nComPort=0\n";
    // Both passes use the same running application and window. The folder must come first, since
    // the second pass removes it to put the read-only file in its place.
    for (const bool folderInPlace : {true, false}) {
        SCOPED_TRACE(folderInPlace ? "a folder in its place" : "a read-only file");
        if (!folderInPlace) {
            ASSERT_TRUE(h.folder().rmdir("Divo_dizuVOZ.ini"));
            h.writeReadOnlyFile("Divo_dizuVOZ.ini", readOnly);
        }
        f.MPortSerieClick();
        // There is no device map in the settings, so the program picks the number and the row must
        // be found by its path. The loop starts at 1 to pass over "None !"; a row still 0 means
        // the device was not listed.
        int row = 0;
        for (int i = 1; i < w.ListBoxCOM->count(); ++i)
            if (w.ListBoxCOM->item(i)->text().endsWith(QString::fromStdString(link("ttyDIZU")))) row = i;
        ASSERT_GT(row, 0);
        w.ListBoxCOM->setCurrentRow(row);
        // The names run parallel to the rows of the list. The name is kept now, to compare with
        // the number and the hardware text after OK.
        const std::string name = w.portList().names[row];
        h.messages.clear();

        w.BpOkClick();
        // Exactly one message, naming the full path of the file that could not be written.
        EXPECT_EQ(h.texts(), std::vector<std::string>{"Impossible d'écrire dans " + h.vars->AppDir + "Divo_dizuVOZ.ini"});
        EXPECT_EQ("COM" + std::to_string(h.vars->ComNumber), name);
        EXPECT_EQ(h.vars->HardwareText, "( " + name + " :  Hardware )");
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(f.isEnabled());
        w.BpCancelClick();
        EXPECT_TRUE(f.isEnabled());
        // Cancel only closes the window here; it does not take back the port that OK put in force.
        EXPECT_EQ("COM" + std::to_string(h.vars->ComNumber), name);
    }
    EXPECT_EQ(h.readFile("Divo_dizuVOZ.ini"), readOnly);
}

// A device path as long as the stable ones under /dev/serial/by-id shows whole, without
// scrolling, and the window opens wholly centred on the main window with it. The path is
// that long whatever the temporary directory: its folder is as long as /dev/serial/by-id.
TEST_F(PortWindowTest, ALongStableDevicePathShowsWhole) {
    auto device = emulatorWith(dizuvoz::Fault::None);
    const testsupport::TempDir byId("dizuv", "/tmp");
    const std::string path = byId.file("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // Guards the test's own premise: 17 characters of folder, a slash and 44 of name make 62. A
    // shorter path could fit in a list that is too narrow for real ones.
    ASSERT_EQ(path.size(), std::string("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").size());
    device->linkTo(path);
    configure(3, {{3, path}});
    TFormVna& f = h.start();
    // The port window is centred on the main window, so that one must be on screen with a real
    // position first.
    f.show();
    TFormSelCOM& w = portWindow();
    f.MPortSerieClick();
    // Delivers the waiting layout requests, so the widths measured below are the final ones.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(listed(w).size(), 2u);
    ASSERT_EQ(listed(w)[1], "COM3  " + path);
    QListWidget& list = *w.ListBoxCOM;
    const int textWidth = list.fontMetrics().horizontalAdvance(list.item(1)->text());
    // Measured against the viewport, which leaves out the list's frame and scroll bars, and so is
    // the room the text really has.
    EXPECT_LE(textWidth, list.viewport()->width());
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    // One pixel is allowed because the centre of an even width is rounded.
    EXPECT_NEAR(w.frameGeometry().center().x(), f.frameGeometry().center().x(), 1);
    EXPECT_EQ(testsupport::captionsNotWhole(w), std::vector<std::string>{});
}

// Every caption shows whole in both shipped languages, also the search button's caption
// with a found port in it.
TEST_F(PortWindowTest, CaptionsShowWholeInEnglishAndFrench) {
    for (const char* language : {"English.lng", "Francais.lng"}) {
        SCOPED_TRACE(language);
        auto device = emulatorWith(dizuvoz::Fault::None);
        device->linkTo(link("ttyDIZU"));
        // A three-digit number makes the result and the search button's caption longer than the
        // one-digit ports of the other tests.
        configure(255, {{255, link("ttyDIZU")}}, language);
        h.start();
        TFormSelCOM& w = portWindow();
        h.app->main().MPortSerieClick();
        w.BpRechercheClick();
        ASSERT_EQ(w.LabelResultat->text().toStdString(), " DizuVOZ = COM255");
        QCoreApplication::sendPostedEvents();   // the layouts take the new captions
        EXPECT_EQ(testsupport::captionsNotWhole(w), std::vector<std::string>{});
        w.BpCancelClick();
        // Ends the application so that the next pass starts with the other language. Its windows
        // go with it, so the reference w is fetched anew in each pass; the emulator lives until
        // the pass ends.
        h.app.reset();
    }
}

TEST_F(PortWindowTest, PromptAtStartUpAsksUntilThePortIsBackOrIgnored) {
    // Only the name is configured; no emulator is linked to it yet, so the application starts with
    // its port missing.
    configure(7, {{7, link("ttyDIZU")}});
    TFormVna& f = h.start();
    auto& v = *h.vars;
    // Looked up with find() and checked for null: start-up itself must have made the window,
    // because its timer asks the questions although nobody has opened it.
    TFormSelCOM* w = h.app->windows().find<TFormSelCOM>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(v.ComSelected);
    EXPECT_TRUE(w->TimerComMsg->isActive());
    const std::string question = "COM7 : " + slot(LangSlot::PortNoInstrument);
    EXPECT_EQ(question, "COM7 : dizuVOZ not found !");

    // Retry while absent: the question comes back on the next tick.
    h.capture.answer = MessageAnswer::Retry;
    h.messages.clear();
    // The timer fires only while events are processed, so the wait runs the event loop until two
    // questions have come.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return h.messages.size() >= 2; }));
    EXPECT_EQ(h.texts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(h.messages[0].buttons, platform::MessageButtons::RetryIgnore);
    EXPECT_EQ(h.messages[0].kind, platform::MessageKind::Error);
    EXPECT_FALSE(v.ComSelected);

    // The instrument is plugged in: the next Retry finds it and the questions stop.
    auto device = emulatorWith(dizuvoz::Fault::None);
    device->linkTo(link("ttyDIZU"));
    // Nothing is clicked here: the timer's own tick asks, gets Retry and finds the port.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return v.ComSelected; }));
    EXPECT_FALSE(w->TimerComMsg->isActive());
    h.messages.clear();
    f.BpUneMesureClick();
    ASSERT_TRUE(device->waitForCommands(2, 5s));
    EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());
}

TEST_F(PortWindowTest, IgnoringThePromptRefusesMeasuringAndStopsAsking) {
    configure(7, {{7, link("ttyDIZU")}});
    TFormVna& f = h.start();
    TFormSelCOM& w = portWindow();
    // Taken before the prompt, to show that Ignore empties the hardware text but leaves the window
    // title as it was.
    const QString caption = f.windowTitle();
    h.capture.answer = MessageAnswer::Ignore;
    // Calls the tick directly, so the test does not depend on the timer's interval.
    w.TimerComMsgTimer();
    EXPECT_EQ(h.vars->HardwareText, "");
    EXPECT_FALSE(w.TimerComMsg->isActive());
    EXPECT_EQ(f.windowTitle(), caption);

    // Closing the box without a button changes nothing and asks no more.
    w.TimerComMsg->start();
    h.capture.answer = MessageAnswer::Closed;
    w.TimerComMsgTimer();
    EXPECT_FALSE(w.TimerComMsg->isActive());

    auto device = emulatorWith(dizuvoz::Fault::None);
    device->linkTo(link("ttyDIZU"));
    // The instrument is present by now, yet neither the single sweep nor the loop sends a command
    // or shows a message: plugging it in does not by itself lift the refusal.
    h.messages.clear();
    f.BpUneMesureClick();
    f.BpMesureBoucleClick();
    EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());
    EXPECT_TRUE(device->commands().empty());
}

// A loop sweep fails because the instrument was unplugged: the user is asked, and once
// it is back a Retry lets measuring go on without a restart.
TEST_F(PortWindowTest, AfterAFailedLoopSweepRetryFindsTheReturnedPort) {
    auto device = emulatorWith(dizuvoz::Fault::None);
    device->linkTo(link("ttyDIZU"));
    configure(7, {{7, link("ttyDIZU")}});
    JumpingClock clock;
    // Jumping is switched on only around the sweep that has to fail; the sweeps meant to succeed
    // run with it off.
    clock.jumping = false;
    TFormVna& f = h.start(&clock);
    auto& v = *h.vars;
    TFormSelCOM& w = portWindow();
    ASSERT_TRUE(v.ComSelected);
    ASSERT_FALSE(w.TimerComMsg->isActive());
    // With a minute between ticks the loop does not sweep by itself during the test, which calls
    // the tick where it needs one.
    f.TimerBoucle->setInterval(60000);
    f.BpMesureBoucleClick();
    ASSERT_FALSE(v.Idle);

    device->unplug();
    clock.jumping = true;
    h.messages.clear();
    f.TimerBoucleTimer();
    clock.jumping = false;
    ASSERT_FALSE(h.messages.empty());
    // Only the last message is compared, as the failing sweep may report more than one.
    EXPECT_EQ(h.messages.back().text, "Error Read Data to comport ! (10).");
    // A failed sweep puts the program in the same state as a start without the instrument: port
    // not selected, prompt timer running.
    EXPECT_FALSE(v.ComSelected);
    EXPECT_TRUE(w.TimerComMsg->isActive());

    h.capture.answer = MessageAnswer::Retry;
    h.messages.clear();
    // Retry with the port still missing asks once and changes nothing; the timer stays active for
    // the next question.
    w.TimerComMsgTimer();
    EXPECT_EQ(h.texts(), std::vector<std::string>{"COM7 : " + slot(LangSlot::PortNoInstrument)});
    EXPECT_FALSE(v.ComSelected);
    EXPECT_TRUE(w.TimerComMsg->isActive());

    // The old emulator goes first, because the new one takes over the same link name.
    device.reset();
    auto back = emulatorWith(dizuvoz::Fault::None);
    back->linkTo(link("ttyDIZU"));
    w.TimerComMsgTimer();
    EXPECT_TRUE(v.ComSelected);
    EXPECT_FALSE(w.TimerComMsg->isActive());
    h.messages.clear();
    f.BpUneMesureClick();
    ASSERT_TRUE(back->waitForCommands(2, 5s));
    EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());
    // A single sweep closes the port when it is done.
    EXPECT_FALSE(v.ComOpen);
}

}  // namespace
