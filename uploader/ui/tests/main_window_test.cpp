#include "uploader/ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "emulators/avrboot/avrboot_emulator.h"
#include "platform/serial/pseudo_terminal.h"
#include "testing/message_capture.h"
#include "testing/ordinary_user.h"
#include "testing/qt_application.h"
#include "testing/temp_dir.h"
#include "uploader/core/node_command.h"
#include "uploader/core/tests/hex_text.h"
#include "uploader/ui/about_window.h"
#include "uploader/ui/monitor_window.h"

namespace fs = std::filesystem;
using namespace uploader;
using namespace uploader::ui;
using namespace uploader::test;
using Bytes = std::vector<std::uint8_t>;

namespace {

avrboot::TargetConfig targetConfig(std::uint32_t faultEvery = 0) {
    avrboot::TargetConfig c;
    c.deviceLetter = 'N';
    c.pageBytes = 128;
    c.bootWords = 1024;
    c.flashBytes = 16384;
    c.eepromBytes = 512;
    c.faultEvery = faultEvery;
    return c;
}

class UploaderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::testApplication();
        settings = std::make_unique<Settings>(QString::fromStdString(path("Viverav.ini")));
    }
    void TearDown() override {
        monitor.reset();
        window.reset();
        emulator.reset();
    }

    std::string path(const std::string& name) const { return folder.file(name); }
    QString boxText(std::size_t i) const { return QString::fromStdString(boxes.at(i).text); }
    void set(const char* section, const char* name, const QString& value) { settings->WriteString(section, name, value); }
    QString stored(const char* section, const char* name) { return settings->ReadString(section, name, "<absent>"); }
    // The texts of the boxes the last action showed, once it has ended (a box about the
    // settings comes from a call queued for the end of the action); the list starts afresh.
    // Only queued calls run here, nothing is painted (see openWindow).
    std::vector<std::string> boxesOfAction() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::vector<std::string> texts = capture.texts();
        boxes.clear();
        return texts;
    }

    // The emulated target, reachable as COM3.
    void startTarget(std::uint32_t faultEvery = 0) {
        emulator = std::make_unique<avrboot::Emulator>(targetConfig(faultEvery));
        emulator->linkTo(path("avr-target"));
        settings->writeComMap({{3, path("avr-target")}});
        set("Comm", "CommPort", "COM3");
    }

    // onScreen false: the window runs its start and handlers but is never painted (in a
    // forked child, whose toolkit would paint with helper threads the child does not have).
    void openWindow(bool extraPortsFromEnvironment = false, bool onScreen = true) {
        // Only the ports the test names: the machine's own devices must not change the numbers.
        platform::CatalogueSources onlyMapped;
        onlyMapped.systemPorts = false;
        onlyMapped.extraFromEnvironment = extraPortsFromEnvironment;
        onlyMapped.byIdDirectory.clear();
        window = std::make_unique<TForm1>(*settings, onlyMapped);
        monitor = std::make_unique<TForm3>([this](char c) { window->writeTerminalChar(c); });
        window->setCompanions(nullptr, monitor.get());
        window->setAttribute(Qt::WA_DontShowOnScreen, !onScreen);
        window->show();
    }

    // Runs the event loop and the emulator until pred holds or the deadline passes.
    bool waitFor(const std::function<bool()>& pred) {
        return testsupport::waitWithEvents(pred, testsupport::kDefaultWait, [this] {
            if (emulator) emulator->pump(std::chrono::milliseconds(1));
        });
    }

    // Clears the log and sends bytes, then "%%". The window logs and answers each '%' with
    // the lock bits, after whatever the bytes drew; once both are logged and both answers
    // are in, the window has dealt with every byte and the emulator has taken every answer.
    // The bytes must hold no '%'.
    bool sendThenProbe(const std::string& bytes) {
        const std::uint8_t lock = lockByte(static_cast<ExchangeHost&>(*window).lockBitBoxes());
        const std::string answers{char(lock), char(~lock), char(lock), char(~lock)};
        static_cast<ExchangeHost&>(*window).clearMessages();
        emulator->sendRaw(bytes + "%%");
        return waitFor([&] {
            const std::string r = emulator->received();
            return log().count("Sending LockBits") >= 2 && r.size() >= answers.size() &&
                   r.compare(r.size() - answers.size(), answers.size(), answers) == 0;
        });
    }

    template <typename W>
    W* control(const char* name) {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString status() { return control<QLineEdit>("StatusText")->text(); }
    QStringList log() {
        window->flushMessages();
        const QString text = control<QPlainTextEdit>("MessageList")->toPlainText();
        return text.isEmpty() ? QStringList{} : text.split('\n');
    }

    std::unique_ptr<Settings> settings;
    std::unique_ptr<avrboot::Emulator> emulator;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<TForm3> monitor;
    testsupport::TempDir folder{"viverav-ui"};
    testsupport::MessageCapture capture;
    std::vector<platform::Message>& boxes = capture.messages;
};

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

}  // namespace

TEST_F(UploaderWindow, FirstStartWithEmptySettings) {
    settings->writeComMap({{1, path("no-such-device")}});
    openWindow();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Viverav");
    EXPECT_TRUE(boxText(0).startsWith("Port already in use!!!\n\n")) << boxes[0].text;
    EXPECT_EQ(control<QComboBox>("CommSpeed")->currentText(), "38400bps");
    EXPECT_EQ(window->SpeedIndex, 3);
    EXPECT_EQ(window->PortIndex, 0);
    EXPECT_FALSE(control<QRadioButton>("Comm1")->isChecked());
    EXPECT_EQ(control<QLineEdit>("FlashFileName")->text(), "");
    EXPECT_EQ(control<QLineEdit>("EEpromFileName")->text(), "");
    EXPECT_EQ(status(), "No Flash File... Open file first!");
    EXPECT_FALSE(control<QCheckBox>("EEpromProg")->isChecked());
    EXPECT_EQ(stored("EEprom", "EEprom"), "DISABLE");
    EXPECT_TRUE(control<QCheckBox>("BootReset")->isChecked());
    EXPECT_TRUE(control<QPushButton>("WirefoldReset")->isHidden());
    EXPECT_TRUE(control<QLineEdit>("WirefoldID")->isHidden());
    EXPECT_FALSE(control<QLabel>("Image1")->isHidden());
    for (const char* b : {"BLB01", "BLB02", "BLB11", "BLB12"}) EXPECT_FALSE(control<QCheckBox>(b)->isChecked());
    EXPECT_EQ(stored("Startup", "Version"), "3.0b7");
    EXPECT_EQ(stored("Comm", "CommPort"), "<absent>");
    EXPECT_EQ(window->NewVersion, 1);
    EXPECT_EQ(window->windowTitle(), "Viverav V:3.0b7");
    EXPECT_EQ(control<QLabel>("Device")->text(), "xxxx");

    TForm2 about(window->NewVersion);
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.findChild<QLabel*>("Label1")->text(), "Viverav V:3.0b7");

    // The next start of the same version keeps the About window hidden.
    window.reset();
    boxes.clear();
    openWindow();
    EXPECT_EQ(window->NewVersion, 0);
    TForm2 again(window->NewVersion);
    EXPECT_FALSE(again.isVisible());
}

TEST_F(UploaderWindow, StoredChoicesComeBackAndChangesAreStoredAtOnce) {
    set("Comm", "CommSpeed", "4800");
    set("Comm", "CommPort", "COM7");
    set("EEprom", "EEprom", "ENABLE");
    set("Wirefold", "Wirefold", "ENABLE");
    set("Wirefold", "NodeID", "12");
    set("LockBit", "BLB02", "true");
    set("LockBit", "BLB11", "yes");
    openWindow();
    EXPECT_TRUE(boxes.empty());  // COM7 is no choice of this window: nothing opened, nothing said
    EXPECT_EQ(control<QComboBox>("CommSpeed")->currentIndex(), -1);
    EXPECT_EQ(window->SpeedIndex, 0);
    EXPECT_TRUE(control<QCheckBox>("EEpromProg")->isChecked());
    EXPECT_FALSE(control<QPushButton>("WirefoldReset")->isHidden());
    EXPECT_FALSE(control<QPushButton>("WirefoldLoad")->isHidden());
    EXPECT_TRUE(control<QLabel>("Image1")->isHidden());
    EXPECT_EQ(control<QLineEdit>("WirefoldID")->text(), "12");
    EXPECT_TRUE(control<QCheckBox>("BLB02")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("BLB11")->isChecked());

    control<QCheckBox>("BLB11")->click();
    EXPECT_EQ(stored("LockBit", "BLB11"), "true");
    control<QCheckBox>("BLB02")->click();
    EXPECT_EQ(stored("LockBit", "BLB02"), "false");
    control<QCheckBox>("EEpromProg")->click();
    EXPECT_EQ(stored("EEprom", "EEprom"), "DISABLE");

    // Choosing a file stores it but does not read it.
    const std::string broken = path("broken.hex");
    WriteTextFile(broken, "not a hex file\n");
    window->openFileDialog = [&](const QString& filter) {
        EXPECT_TRUE(filter.startsWith("Hex File (*.hex)|*.hex|"));
        return QString::fromStdString(broken);
    };
    control<QPlainTextEdit>("MessageList")->clear();
    control<QPushButton>("FlashOpen")->click();
    EXPECT_EQ(log(), QStringList{"Flash File Selected"});
    EXPECT_EQ(status(), "Ready, Waiting for target");
    EXPECT_EQ(stored("File", "LastFlashFileName").toStdString(), broken);
    EXPECT_EQ(control<QLineEdit>("FlashFileName")->text().toStdString(), broken);
    control<QPushButton>("EEpromOpen")->click();
    EXPECT_EQ(stored("File", "LastEEpromFileName").toStdString(), broken);
    EXPECT_EQ(log(), (QStringList{"Flash File Selected", "EEprom File Selected"}));
    EXPECT_EQ(control<QLineEdit>("EEpromFileName")->text().toStdString(), broken);
    window->openFileDialog = [](const QString&) { return QString(); };  // cancelled
    control<QPushButton>("FlashOpen")->click();
    EXPECT_EQ(stored("File", "LastFlashFileName").toStdString(), broken);

    control<QPushButton>("Button1")->click();
    auto* help = window->findChild<QDialog*>("HelpWindow");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->findChild<QTextBrowser*>("HelpText")->toPlainText().contains("EXTRA_SERIAL_PORTS"));
}

TEST_F(UploaderWindow, PortThatCannotBeOpenedIsReportedWithItsReason) {
    startTarget();
    platform::PseudoTerminal busy;  // a port another program holds
    busy.linkTo(path("busy-port"));
    platform::SerialPort otherProgram;
    otherProgram.open(path("busy-port"), {});
    settings->writeComMap({{3, path("avr-target")}, {4, path("busy-port")}});
    openWindow();
    ASSERT_TRUE(boxes.empty());
    EXPECT_TRUE(control<QRadioButton>("Comm3")->isChecked());
    EXPECT_EQ(window->PortIndex, 3);

    control<QRadioButton>("Comm4")->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxText(0).startsWith("Port already in use!!!\n\nCannot open COM4")) << boxes[0].text;
    EXPECT_TRUE(boxText(0).contains("in use by another program")) << boxes[0].text;
    EXPECT_FALSE(control<QRadioButton>("Comm4")->isChecked());
    EXPECT_EQ(stored("Comm", "CommPort"), "COM3");
    EXPECT_EQ(window->PortIndex, 3);

    // A speed change reopens the last port; when that fails, the user hears of it.
    control<QRadioButton>("Comm3")->click();
    ASSERT_TRUE(window->ComPort1.isOpen());
    auto* speed = control<QComboBox>("CommSpeed");
    speed->setCurrentIndex(4);
    emit speed->activated(4);
    EXPECT_TRUE(window->ComPort1.isOpen());
    EXPECT_EQ(stored("Comm", "CommSpeed"), "115200");
    EXPECT_EQ(window->ComPort1.settings().baudRate, 115200);
    ASSERT_EQ(boxes.size(), 1u);

    settings->writeComMap({});
    window.reset();
    set("Comm", "CommPort", "COM5");
    boxes.clear();
    openWindow();  // COM5 is unknown: the message names it
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxText(0).contains("COM5: no serial device")) << boxes[0].text;

}

// With no port chosen, a speed is only stored: nothing is opened, not even a device that
// stands behind the component's preset name.
TEST_F(UploaderWindow, SpeedChangeBeforeAnyPortOnlyStoresIt) {
    startTarget();
    settings->writeComMap({{2, path("avr-target")}});
    set("Comm", "CommPort", "COM7");
    openWindow();
    ASSERT_FALSE(window->ComPort1.isOpen());
    auto* speed = control<QComboBox>("CommSpeed");
    speed->setCurrentIndex(1);
    emit speed->activated(1);
    EXPECT_FALSE(window->ComPort1.isOpen());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(stored("Comm", "CommSpeed"), "19200");
    EXPECT_EQ(window->PortIndex, 0);

    control<QRadioButton>("Comm2")->click();  // the stored speed holds when a port comes
    ASSERT_TRUE(window->ComPort1.isOpen());
    EXPECT_EQ(window->ComPort1.settings().baudRate, 19200);
}

TEST_F(UploaderWindow, ExtraPortTakesAFreeNumberAndKeepsIt) {
    startTarget();
    platform::PseudoTerminal other;
    other.linkTo(path("other-adapter"));
    settings->writeComMap({{5, path("unplugged-adapter")}});
    set("Comm", "CommPort", "COM1");
    qputenv("EXTRA_SERIAL_PORTS",
             QByteArray::fromStdString(path("missing-port") + ":" + path("avr-target") + ":" + path("other-adapter")));
    openWindow(true);
    qunsetenv("EXTRA_SERIAL_PORTS");
    ASSERT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_TRUE(control<QRadioButton>("Comm1")->isChecked());
    const std::string chosen = window->ComPort1.devicePath();
    EXPECT_TRUE(control<QRadioButton>("Comm1")->toolTip().contains(QString::fromStdString(chosen)));
    // Chosen once, the number is the device's for good; the map holds that choice only,
    // not the other adapter, nor a number kept for one that has left.
    EXPECT_EQ(settings->readComMap(), (platform::ComMap{{1, chosen}}));
}

struct SessionCase {
    std::uint32_t faultEvery;
    const char* status;
};

class UploaderSession : public UploaderWindow, public ::testing::WithParamInterface<SessionCase> {};

// The whole road: HEX files, the window on a pseudo-terminal, the emulated target.
TEST_P(UploaderSession, ProgramsFlashAndEepromAsTheFilesSay) {
    const SessionCase& c = GetParam();
    Bytes flash(16384, 0xFF);
    const Bytes data = randomBytes(flash.size(), 99);
    for (std::uint32_t a = 0x40; a <= 0x1234; ++a) flash[a] = data[a];
    std::fill(flash.begin() + 0x300, flash.begin() + 0x500, 0xFF);  // a hole the file leaves out
    WriteTextFile(path("app.hex"), [&] {
        std::string a = HexOfImage(flash, 0x40, 0x2FF);
        return a.substr(0, a.size() - 12) + HexOfImage(flash, 0x500, 0x1234);
    }());
    Bytes eeprom(512, 0xFF);
    std::string eepromText;
    for (std::uint32_t a : {0x10u, 0x11u, 0x12u, 0x100u, 0x1FFu}) {
        eeprom[a] = static_cast<std::uint8_t>(a * 3);
        eepromText += DataRecord(static_cast<std::uint16_t>(a), {eeprom[a]}) + "\r\n";
    }
    WriteTextFile(path("app.eep"), eepromText + EndRecord() + "\r\n");

    startTarget(c.faultEvery);
    set("File", "LastFlashFileName", QString::fromStdString(path("app.hex")));
    set("File", "LastEEpromFileName", QString::fromStdString(path("app.eep")));
    set("EEprom", "EEprom", "ENABLE");
    set("LockBit", "BLB01", "true");
    set("LockBit", "BLB12", "true");
    set("Comm", "CommSpeed", "115200");
    openWindow();
    ASSERT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_EQ(status(), "Ready, Waiting for target");

    emulator->startSession();
    ASSERT_TRUE(waitFor([&] { return emulator->target().sessionDone(); }));
    ASSERT_TRUE(waitFor([&] { return status().toStdString() == c.status; })) << status().toStdString();
    const avrboot::Target& target = emulator->target();
    EXPECT_TRUE(target.errors().empty()) << target.errors().front();
    EXPECT_EQ(status().toStdString(), c.status);
    EXPECT_EQ(control<QLabel>("Device")->text(), "Mega168");
    EXPECT_EQ(control<QLabel>("PageSize")->text(), "128 Bytes");
    EXPECT_EQ(control<QLabel>("BootSize")->text(), "1024 Words");
    EXPECT_EQ(control<QLabel>("FlashSize")->text(), "16k Bytes");
    EXPECT_EQ(control<QLabel>("EEpromSize")->text(), "512 Bytes");

    if (c.faultEvery == 1) {
        EXPECT_TRUE(target.aborted());
        EXPECT_EQ(target.fillerBytes(), 300u);
        EXPECT_EQ(log().back(), "Flash Fail");
        return;
    }
    EXPECT_FALSE(target.aborted());
    EXPECT_TRUE(target.flash() == flash);
    EXPECT_TRUE(target.eeprom() == eeprom);
    EXPECT_EQ(target.lockByte(), 0x24);
    EXPECT_EQ(target.pagesWritten(), 0x1234u / 128 + 1);
    EXPECT_EQ(control<QProgressBar>("ProgressBar")->value(), 0);

    // Lines that came fast show by themselves shortly after, the last one selected.
    auto* shown = control<QPlainTextEdit>("MessageList");
    ASSERT_TRUE(waitFor([&] { return shown->toPlainText().contains("Sending LockBits"); }));
    if (c.faultEvery == 0) {
        ASSERT_TRUE(waitFor([&] { return shown->textCursor().selectedText().startsWith("EEprom Prog Done in : "); }));
    }

    // The log: loader lines, one line per page, lock bits, loader lines, one per byte.
    QStringList expected{"Open Flash Hex File", "Flash Hex File OK " + QString::number(0x1234 - 0x40 + 1) + " Bytes"};
    QStringList got = log();
    for (std::uint32_t page = 0; page <= 0x1234 / 128; ++page) {
        expected << "Sending Page #" + QString::number(page);
    }
    if (c.faultEvery == 0) {
        ASSERT_GE(got.size(), expected.size() + 1);
        EXPECT_EQ(got.mid(0, expected.size()), expected);
        got = got.mid(expected.size());
        EXPECT_TRUE(QRegularExpression("^Flash Prog Done in : \\d+ ms$").match(got.value(0)).hasMatch())
            << got.value(0).toStdString();
        EXPECT_EQ(got.mid(1, 3), (QStringList{"Sending LockBits", "Open EEprom Hex File", "EEprom Hex File OK 496 Bytes"}));
        EXPECT_EQ(got.mid(4, 5), (QStringList{"Sending Byte #16", "Sending Byte #17", "Sending Byte #18",
                                             "Sending Byte #256", "Sending Byte #511"}));
        EXPECT_TRUE(QRegularExpression("^EEprom Prog Done in : \\d+ ms$").match(got.value(9)).hasMatch());
        EXPECT_EQ(got.size(), 10);
    } else {
        EXPECT_GT(target.retriesAsked(), 0u);
        EXPECT_TRUE(got.contains("Sending LockBits"));
    }
}

INSTANTIATE_TEST_SUITE_P(FaultFree, UploaderSession,
                         ::testing::Values(SessionCase{0, "Succesful finished, Waiting for next target"}));
INSTANTIATE_TEST_SUITE_P(WithRetries, UploaderSession,
                         ::testing::Values(SessionCase{20, "Successful finished with retrys, Waiting for next target"}));
INSTANTIATE_TEST_SUITE_P(Aborted, UploaderSession, ::testing::Values(SessionCase{1, "Errors occured aborted..."}));

TEST_F(UploaderWindow, MonitorSendsWhatIsTypedAndShowsWhatArrives) {
    startTarget();
    openWindow();
    ASSERT_TRUE(window->ComPort1.isOpen());
    monitor->show();
    QTest::keyClicks(monitor.get(), "AB");
    QTest::keyClick(monitor.get(), Qt::Key_Return);
    QTest::keyClick(monitor.get(), Qt::Key_Backspace);
    ASSERT_TRUE(waitFor([&] { return emulator->received() == "AB\r\b"; })) << emulator->received();
    auto* output = monitor->findChild<QPlainTextEdit*>("OutputChar");
    EXPECT_EQ(output->toPlainText(), "AB\n");

    emulator->sendRaw("hi\rX\x01\x7F");
    auto* input = monitor->findChild<QPlainTextEdit*>("InputChar");
    ASSERT_TRUE(waitFor([&] { return input->toPlainText() == "hi\nX"; })) << input->toPlainText().toStdString();

    // Hidden, the monitor collects nothing.
    monitor->hide();
    emulator->sendRaw("zz%");
    ASSERT_TRUE(waitFor([&] { return emulator->received().size() >= 6; }));  // '%' answered: it arrived
    EXPECT_EQ(input->toPlainText(), "hi\nX");

    monitor->show();
    monitor->findChild<QPushButton*>("ClearInput")->click();
    monitor->findChild<QPushButton*>("ClearOuput")->click();
    EXPECT_EQ(input->toPlainText(), "");
    EXPECT_EQ(output->toPlainText(), "");

    // A closed port: the key is neither sent nor shown, and the user is told.
    window->ComPort1.close();
    QTest::keyClicks(monitor.get(), "Q");
    EXPECT_EQ(output->toPlainText(), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxText(0).contains("COM3"));
}

TEST_F(UploaderWindow, NodeCommandsCheckTheIdBeforeSending) {
    startTarget();
    set("Wirefold", "Wirefold", "ENABLE");
    openWindow();
    auto* id = control<QLineEdit>("WirefoldID");
    id->setText("5");
    control<QPushButton>("WirefoldReset")->click();
    const std::string reset = NodeResetFrame(5);
    ASSERT_TRUE(waitFor([&] { return emulator->received() == reset; }));
    EXPECT_EQ(reset.substr(0, 5), std::string(">>>\x05\x03"));
    EXPECT_EQ(stored("Wirefold", "NodeID"), "5");

    for (const char* bad : {"abc", ""}) {
        id->setText(bad);
        control<QPushButton>("WirefoldReset")->click();
        control<QPushButton>("WirefoldLoad")->click();
        EXPECT_EQ(log().mid(log().size() - 2), (QStringList{"Invalid NodeID", "Invalid NodeID"}));
    }
    EXPECT_EQ(stored("Wirefold", "NodeID"), "5");
    id->setText("300");
    control<QPushButton>("WirefoldLoad")->click();
    ASSERT_TRUE(waitFor([&] { return emulator->received().size() >= reset.size() + 6; }));
    EXPECT_EQ(emulator->received(), reset + std::string("+++++\x2C"));  // nothing from the bad ids

    window->ComPort1.close();
    control<QPushButton>("WirefoldLoad")->click();
    EXPECT_EQ(log().back(), "Invalid NodeID");
}

// A file that cannot be read asks for a file; one cut short (no end record) stays named
// and says so, at start and when the target asks. Either way no page and no byte goes out.
TEST_F(UploaderWindow, FilesThatCannotBeUsedAreReportedAndNothingIsSent) {
    struct FileCase {
        std::string name;
        QString flashStatus, eepromStatus;
        bool nameKept;
        QStringList eepromLog;  // the loader's lines when the target asks for the EEPROM
    };
    std::string cut;
    for (std::uint16_t i = 0; i < 100; ++i) cut += DataRecord(i * 16, Bytes(16, 0x5A)) + "\r\n";
    WriteTextFile(path("cut.hex"), cut);
    fs::create_directory(path("a-directory.hex"));
    const std::vector<FileCase> cases = {
        {"missing.hex", "No Flash File... Open file first!", "No EEprom File... Open file first!", false, {}},
        {"a-directory.hex", "No Flash File... Open file first!", "No EEprom File... Open file first!", false, {}},
        {"cut.hex", "Flash File Incomplete... No End Record!", "EEprom File Incomplete... No End Record!", true,
         {"Open EEprom Hex File", "No End Record in EEprom Hex File After Line 100"}},
    };
    startTarget();
    set("EEprom", "EEprom", "ENABLE");
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString::fromStdString(path(c.name));
        set("File", "LastFlashFileName", file);
        set("File", "LastEEpromFileName", file);
        window.reset();
        openWindow();
        EXPECT_EQ(status(), c.flashStatus);
        EXPECT_EQ(control<QLineEdit>("FlashFileName")->text(), c.nameKept ? file : "");
        EXPECT_EQ(control<QLineEdit>("EEpromFileName")->text(), c.nameKept ? file : "");
        if (c.nameKept) {
            EXPECT_TRUE(log().contains("No End Record in Flash Hex File After Line 100")) << log().join('|').toStdString();
        }
        emulator->clearReceived();
        emulator->sendRaw(">S!!@");
        ASSERT_TRUE(waitFor([&] { return emulator->received() == "<"; }));
        ASSERT_TRUE(sendThenProbe(""));
        EXPECT_EQ(status(), c.flashStatus);
        EXPECT_EQ(emulator->received().size(), 1u + 4u) << "the window answered the requests";
        emulator->clearReceived();
        ASSERT_TRUE(sendThenProbe(")!"));
        EXPECT_EQ(status(), c.eepromStatus);
        EXPECT_EQ(emulator->received().size(), 4u) << "the window answered the requests";
        EXPECT_EQ(log(), c.eepromLog + QStringList({"Sending LockBits", "Sending LockBits"}));
    }
}

TEST_F(UploaderWindow, GarbageFromTheTargetLeavesTheNextSessionWhole) {
    startTarget();
    WriteTextFile(path("small.hex"), HexOfImage(randomBytes(300, 5), 0, 299));
    set("File", "LastFlashFileName", QString::fromStdString(path("small.hex")));
    set("EEprom", "EEprom", "DISABLE");
    openWindow();
    Bytes garbage = randomBytes(20000, 17);
    std::replace(garbage.begin(), garbage.end(), std::uint8_t('%'), std::uint8_t('$'));   // the probe's
    // In small pieces, each dealt with before the next, so that the window's answers never
    // fill the line while the test, which pumps the emulator, waits on the window.
    for (std::size_t i = 0; i < garbage.size(); i += 500)
        ASSERT_TRUE(sendThenProbe(std::string(garbage.begin() + i, garbage.begin() + i + 500))) << i;
    EXPECT_TRUE(window->ComPort1.isOpen());
    emulator->startSession();
    ASSERT_TRUE(waitFor([&] { return emulator->target().sessionDone(); }));
    EXPECT_TRUE(emulator->target().errors().empty()) << emulator->target().errors().front();
    const Bytes small = randomBytes(300, 5);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), emulator->target().flash().begin()));
}

TEST_F(UploaderWindow, ATargetThatStopsMidPhaseIsAwaitedAndOneThatVanishesIsReported) {
    startTarget();
    WriteTextFile(path("small.hex"), HexOfImage(randomBytes(300, 5), 0, 299));
    set("File", "LastFlashFileName", QString::fromStdString(path("small.hex")));
    openWindow();
    emulator->clearReceived();
    emulator->sendRaw(">S!");
    ASSERT_TRUE(waitFor([&] { return log().contains("Sending Page #0"); }));
    ASSERT_TRUE(sendThenProbe(""));
    EXPECT_EQ(status(), "Programming flash.... please wait");
    EXPECT_EQ(emulator->received().size(), 1u + 131u + 4u);   // '<', page 0, the probe's answers
    // ... and one that vanishes: the port is closed, the user is told, and the phase
    // ends as failed, not waiting for ever at "please wait".
    emulator.reset();
    ASSERT_TRUE(waitFor([&] { return !boxes.empty(); }));
    EXPECT_TRUE(boxText(0).contains("COM3")) << boxes[0].text;
    EXPECT_FALSE(window->ComPort1.isOpen());
    EXPECT_FALSE(control<QRadioButton>("Comm3")->isChecked());
    EXPECT_EQ(status(), "Errors occured aborted...");
    EXPECT_EQ(log().back(), "Flash Fail");
}

// An image beyond the target's flash less its boot section would overwrite the
// bootloader: no page goes out, and the log and status name both sizes.
TEST_F(UploaderWindow, ImageLargerThanTheTargetIsRefusedBeforeTheFirstPage) {
    WriteTextFile(path("big.hex"), HexOfImage(randomBytes(20000, 8), 0, 19999));
    startTarget();  // 16 KiB of flash, 1024 words of boot section
    set("File", "LastFlashFileName", QString::fromStdString(path("big.hex")));
    openWindow();
    emulator->startSession();
    ASSERT_TRUE(waitFor([&] { return emulator->target().sessionDone(); }));
    const std::string text = "Flash image too large: 20000 Bytes, target flash 14336 Bytes";
    ASSERT_TRUE(waitFor([&] { return status().toStdString() == text; })) << status().toStdString();
    const QStringList lines = log();
    const int refused = lines.indexOf(QString::fromStdString(text));
    ASSERT_GE(refused, 0) << lines.join('|').toStdString();
    EXPECT_EQ(lines.value(refused + 1), "Flash Fail");
    EXPECT_FALSE(log().contains("Sending Page #0"));
    EXPECT_EQ(emulator->target().pagesWritten(), 0u);
    EXPECT_TRUE(emulator->target().aborted());
    EXPECT_TRUE(emulator->target().errors().empty()) << emulator->target().errors().front();
}

// A target that floods the line must not freeze the window: the handler takes what had
// arrived and returns, so the window's timers keep running while the bytes keep coming.
// The flood is of description letters, which the window handles more slowly than the line
// brings them, and more than the port's own buffer holds.
TEST_F(UploaderWindow, FloodingTargetLeavesTheWindowItsTurns) {
    platform::PseudoTerminal target;
    target.linkTo(path("flooding-target"));
    settings->writeComMap({{3, path("flooding-target")}});
    set("Comm", "CommPort", "COM3");
    openWindow();
    ASSERT_TRUE(window->ComPort1.isOpen());

    std::string chunk;
    while (chunk.size() < 16384) chunk += "ABNM";  // each letter changes the Device label
    const std::size_t floodBytes = platform::SerialPort::kReceiveCapacity + 32 * chunk.size();
    std::atomic<bool> flooding{true};
    std::thread writer([&] {
        try {
            for (std::size_t written = 0; written < floodBytes; written += chunk.size())
                target.writeAll(chunk, std::chrono::seconds(60));
        } catch (const platform::SerialError&) {
        }
        flooding = false;
    });
    int ticksDuringFlood = 0;
    QTimer timer(window.get());
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (flooding) ++ticksDuringFlood;
    });
    timer.start(5);
    const bool finished = testsupport::waitWithEvents([&] { return !flooding; }, std::chrono::minutes(2));
    writer.join();
    ASSERT_TRUE(finished);
    EXPECT_GE(ticksDuringFlood, 5);
    EXPECT_TRUE(window->ComPort1.isOpen());
    ASSERT_TRUE(waitFor([&] { return control<QLabel>("Device")->text() == "Mega88"; }));  // the last letter
}

TEST_F(UploaderWindow, ProgressBarStaysARealBarAndRunsFull) {
    WriteTextFile(path("one-page.hex"), HexOfImage(randomBytes(16, 3), 0, 15));
    WriteTextFile(path("high.eep"), DataRecord(100, {0x42}) + "\n" + EndRecord() + "\n");
    startTarget();
    set("File", "LastFlashFileName", QString::fromStdString(path("one-page.hex")));
    set("File", "LastEEpromFileName", QString::fromStdString(path("high.eep")));
    set("EEprom", "EEprom", "ENABLE");
    openWindow();
    auto* bar = control<QProgressBar>("ProgressBar");

    // A file within one page: the maximum is page 0, and the bar must not turn into a
    // busy indicator (range 0 to 0) that keeps running after the phase.
    emulator->sendRaw("S>!");
    ASSERT_TRUE(waitFor([&] { return log().contains("Sending Page #0"); }));
    EXPECT_LT(bar->minimum(), bar->maximum());
    EXPECT_EQ(bar->value(), 0);
    emulator->sendRaw("!");
    ASSERT_TRUE(waitFor([&] { return status() == "Succesful finished, Waiting for next target"; }));
    EXPECT_LT(bar->minimum(), bar->maximum());

    // EEPROM address 100 with a 64-byte EEPROM letter: the bar stands full, not where it was.
    emulator->sendRaw(".)!");
    ASSERT_TRUE(waitFor([&] { return log().contains("Sending Byte #100"); }));
    EXPECT_EQ(bar->maximum(), 64);
    EXPECT_EQ(bar->value(), 64);
}

TEST_F(UploaderWindow, ClickingTheTickedPortKeepsItOpen) {
    startTarget();
    openWindow();
    ASSERT_TRUE(control<QRadioButton>("Comm3")->isChecked());
    // Closing and reopening the port on a click of the ticked button would drop DTR (a
    // reset of many boards) and the input a real device holds: watch the device for it.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, emulator->portPath().c_str(), IN_OPEN | IN_CLOSE), 0);
    control<QRadioButton>("Comm3")->click();
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the port was closed and opened again";
    ::close(watch);
    EXPECT_TRUE(control<QRadioButton>("Comm3")->isChecked());
    EXPECT_TRUE(window->ComPort1.isOpen());
    EXPECT_TRUE(boxes.empty());

    // The port still answers.
    emulator->sendRaw("%");
    ASSERT_TRUE(waitFor([&] { return emulator->received().size() >= 2; }));
    EXPECT_EQ(emulator->received(), std::string("\x00\xFF", 2));
}

// Enter presses the push button that has the focus, and nothing else: no window of the
// program has a default button.
TEST_F(UploaderWindow, EnterPressesTheFocusedButtonOnly) {
    startTarget();
    set("Wirefold", "Wirefold", "ENABLE");
    openWindow();
    TForm2 about(0);
    struct Case {
        const char* where;
        std::function<QWidget*()> focus;   // the window is the one it sits in
        const char* pressed;               // empty: none
    };
    const Case cases[] = {
        {"node id", [&] { return control<QLineEdit>("WirefoldID"); }, ""},
        {"flash file name", [&] { return control<QLineEdit>("FlashFileName"); }, ""},
        {"Monitor button", [&] { return control<QPushButton>("STDIO"); }, "STDIO"},
        {"Help button", [&] { return control<QPushButton>("Button1"); }, "Button1"},
        {"Monitor", [&] { return monitor.get(); }, ""},
        {"About", [&] { return about.findChild<QWidget*>("Note"); }, ""},
        {"Help", [&] { return window->findChild<QWidget*>("HelpText"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QWidget* focus = c.focus();
        ASSERT_NE(focus, nullptr);
        QWidget* w = focus->window();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == w; }));
        focus->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), focus);

        std::vector<std::string> pressed;
        QObject spies;
        for (QPushButton* button : w->findChildren<QPushButton*>())
            QObject::connect(button, &QPushButton::clicked, &spies,
                             [&pressed, button] { pressed.push_back(button->objectName().toStdString()); });
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        std::vector<std::string> expected;
        if (*c.pressed) expected.emplace_back(c.pressed);
        EXPECT_EQ(pressed, expected);
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_TRUE(monitor->isVisible());   // what the Monitor button did
}

// The window has a fixed size: every caption and read-out must show whole, and the log
// must show more than a line or two, with and without the node controls.
TEST_F(UploaderWindow, EverythingFitsTheFixedWindow) {
    for (const char* nodes : {"", "ENABLE"}) {
        SCOPED_TRACE(nodes);
        set("Wirefold", "Wirefold", nodes);
        set("Comm", "CommPort", "none");
        window.reset();
        openWindow();
        for (char letter : std::string("IeTp0")) window->exchange.handleByte(static_cast<std::uint8_t>(letter));
        QCoreApplication::processEvents();
        window->layout()->activate();

        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window.get())) continue;
            const auto* label = qobject_cast<QLabel*>(w);
            const bool caption = label || qobject_cast<QAbstractButton*>(w);
            if (!caption) continue;
            const QString text = label ? label->text() : qobject_cast<QAbstractButton*>(w)->text();
            if (label && label->wordWrap()) {
                EXPECT_GE(w->height(), label->heightForWidth(w->width())) << text.toStdString();
                continue;
            }
            EXPECT_GE(w->width(), w->sizeHint().width()) << text.toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << text.toStdString();
        }
        auto* list = control<QPlainTextEdit>("MessageList");
        EXPECT_GE(list->viewport()->height(), 5 * list->fontMetrics().height());
    }
}

namespace {

std::string settingsFailure(const std::string& file, const std::string& reason) {
    return "Cannot save the settings to " + file + ": " + reason;
}

// The system's words for err, in the desktop's language as the program gives them.
std::string systemReason(int err) { return std::error_code(err, std::generic_category()).message(); }

// What stands at a path, links followed (and whether the path is a link).
struct FileState {
    bool exists = false;
    bool link = false;
    unsigned mode = 0;   // kind and permission bits
    ino_t inode = 0;
    std::string content;
};

FileState fileState(const std::string& file) {
    FileState state;
    struct stat st {};
    state.link = ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (::stat(file.c_str(), &st) != 0) return state;
    state.exists = true;
    state.mode = st.st_mode;
    state.inode = st.st_ino;
    QFile f(QString::fromStdString(file));
    if (S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly)) state.content = f.readAll().toStdString();
    return state;
}

bool operator==(const FileState& a, const FileState& b) {
    return a.exists == b.exists && a.link == b.link && a.mode == b.mode && a.inode == b.inode && a.content == b.content;
}

std::ostream& operator<<(std::ostream& out, const FileState& s) {
    return out << (s.exists ? "" : "absent ") << (s.link ? "link to " : "") << std::oct << s.mode << std::dec
               << " inode " << s.inode << " \"" << s.content << "\"";
}

// A file written by QSettings itself, one value at a time, as the program writes them.
void writeWithQSettings(const std::string& file, const std::vector<std::pair<QString, QString>>& values) {
    QSettings ini(QString::fromStdString(file), QSettings::IniFormat);
    for (const auto& [key, value] : values) {
        ini.setValue(key, value);
        ini.sync();
    }
}

}  // namespace

// A settings file that no save may replace, as whoever runs the test finds it (root too):
// each action that writes says so in one box naming the file and the reason, even an
// action that writes several values; an action whose values the file holds already says
// nothing. The choice holds in the window and in what the program reads back, and the
// file, or what stands in its place, stays as it was.
TEST_F(UploaderWindow, SettingsThatCannotBeSavedAreReportedOncePerActionAndTheChoiceHolds) {
    startTarget();
    const std::string device = path("avr-target");
    struct Case {
        const char* name;
        std::string file;   // the settings path the program is given
        std::function<void()> make;
        std::string reason;
        bool holdsSettings;   // the port and everything the start writes
    };
    const std::vector<std::pair<QString, QString>> held = {
        {"Comm/CommPort", "COM3"}, {"Serial Devices/COM3", QString::fromStdString(device)},
        {"EEprom/EEprom", "ENABLE"}, {"Startup/Version", "3.0b7"}};
    int socketFd = -1;
    const Case cases[] = {
        {"a read-only file", path("ro/Viverav.ini"),
         [&] {
             std::filesystem::create_directory(path("ro"));
             writeWithQSettings(path("ro/Viverav.ini"), held);
             ASSERT_EQ(::chmod(path("ro/Viverav.ini").c_str(), 0444), 0);
         },
         systemReason(EACCES), true},
        {"a link to a read-only file", path("link/Viverav.ini"),
         [&] {
             std::filesystem::create_directory(path("link"));
             writeWithQSettings(path("link/real.ini"), held);
             ASSERT_EQ(::chmod(path("link/real.ini").c_str(), 0400), 0);
             ASSERT_EQ(::symlink("real.ini", path("link/Viverav.ini").c_str()), 0);
         },
         systemReason(EACCES), true},
        {"a folder", path("folder/Viverav.ini"),
         [&] { folder.writeFile("folder/Viverav.ini/inside", "x"); }, systemReason(EISDIR), false},
        {"a socket", path("socket/Viverav.ini"),
         [&] {
             std::filesystem::create_directory(path("socket"));
             socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(path("socket/Viverav.ini").size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, path("socket/Viverav.ini").c_str());
             ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         },
         "Not a regular file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        c.make();
        const FileState before = fileState(c.file);
        settings = std::make_unique<Settings>(QString::fromStdString(c.file));
        boxesOfAction();
        const std::vector<std::string> told{settingsFailure(c.file, c.reason)};
        const std::vector<std::string> silent;
        if (!c.holdsSettings) {   // in memory only: the port to open at the start
            settings->writeComMap({{3, device}});
            set("Comm", "CommPort", "COM3");
            EXPECT_EQ(boxesOfAction(), told);
        }

        openWindow();   // the start writes the version and the EEPROM switch, and the port again
        EXPECT_EQ(boxesOfAction(), c.holdsSettings ? silent : told);
        EXPECT_TRUE(control<QRadioButton>("Comm3")->isChecked());
        ASSERT_TRUE(window->ComPort1.isOpen());

        auto* eeprom = control<QCheckBox>("EEpromProg");
        const bool eepromAtStart = eeprom->isChecked();
        eeprom->click();
        EXPECT_EQ(boxesOfAction(), told);
        EXPECT_EQ(stored("EEprom", "EEprom"), eepromAtStart ? "DISABLE" : "ENABLE");
        eeprom->click();   // back to what a file that holds the settings says
        EXPECT_EQ(boxesOfAction(), c.holdsSettings ? silent : told);
        EXPECT_EQ(eeprom->isChecked(), eepromAtStart);

        control<QCheckBox>("BLB01")->click();
        EXPECT_EQ(boxesOfAction(), told);
        EXPECT_TRUE(control<QCheckBox>("BLB01")->isChecked());
        EXPECT_EQ(stored("LockBit", "BLB01"), "true");
        EXPECT_TRUE(static_cast<ExchangeHost&>(*window).lockBitBoxes().BLB01);

        auto* speed = control<QComboBox>("CommSpeed");   // reopens the port, then stores the speed
        speed->setCurrentIndex(4);
        emit speed->activated(4);
        EXPECT_EQ(boxesOfAction(), told);
        EXPECT_EQ(stored("Comm", "CommSpeed"), "115200");
        EXPECT_TRUE(window->ComPort1.isOpen());
        EXPECT_EQ(window->ComPort1.settings().baudRate, 115200);

        const std::string chosen = path("chosen.hex");
        window->openFileDialog = [&](const QString&) { return QString::fromStdString(chosen); };
        control<QPushButton>("FlashOpen")->click();
        EXPECT_EQ(boxesOfAction(), told);
        EXPECT_EQ(control<QLineEdit>("FlashFileName")->text().toStdString(), chosen);
        EXPECT_EQ(stored("File", "LastFlashFileName").toStdString(), chosen);

        window.reset();
        settings.reset();   // nothing is written at the end either
        EXPECT_EQ(boxesOfAction(), silent);
        EXPECT_EQ(fileState(c.file), before);
    }
    EXPECT_EQ(folder.readFile("folder/Viverav.ini/inside"), "x");
    if (socketFd >= 0) ::close(socketFd);
    settings = std::make_unique<Settings>(QString::fromStdString(path("Viverav.ini")));
}

// A file that may be written takes every choice at once, in the form QSettings gives it
// (the same bytes as QSettings writing the same values one at a time), with what the
// program does not know kept and its mode kept; the next start shows the choices again.
TEST_F(UploaderWindow, ChoicesAreSavedInTheFileAndComeBackAtTheNextStart) {
    startTarget();
    const QString device = QString::fromStdString(path("avr-target"));
    const std::string file = path("own/Viverav.ini");
    std::filesystem::create_directory(path("own"));
    const std::vector<std::pair<QString, QString>> before = {
        {"Wirefold/NodeID", "7"}, {"Serial Devices/COM3", device}, {"Comm/CommPort", "COM3"},
        {"Other Program/kept", "yes, \"quoted\"; kept"}};
    writeWithQSettings(file, before);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    settings = std::make_unique<Settings>(QString::fromStdString(file));
    openWindow();
    ASSERT_TRUE(window->ComPort1.isOpen());
    control<QCheckBox>("BLB11")->click();
    auto* speed = control<QComboBox>("CommSpeed");
    speed->setCurrentIndex(3);
    emit speed->activated(3);
    const QString chosen = QString::fromStdString(path("chosen file é.hex"));
    window->openFileDialog = [&](const QString&) { return chosen; };
    control<QPushButton>("FlashOpen")->click();
    control<QCheckBox>("EEpromProg")->click();
    EXPECT_TRUE(boxesOfAction().empty());
    window.reset();
    settings.reset();

    // What the start and each action wrote, in their order.
    std::vector<std::pair<QString, QString>> written = before;
    written.insert(written.end(), {{"Comm/CommPort", "COM3"},
                                   {"EEprom/EEprom", "DISABLE"},
                                   {"Startup/Version", "3.0b7"},
                                   {"LockBit/BLB11", "true"},
                                   {"Comm/CommSpeed", "57600"},
                                   {"File/LastFlashFileName", chosen},
                                   {"EEprom/EEprom", "ENABLE"}});
    writeWithQSettings(path("reference.ini"), written);
    const std::string content = folder.readFile("own/Viverav.ini");
    EXPECT_EQ(content, folder.readFile("reference.ini"));
    EXPECT_NE(content.find("[Serial%20Devices]\nCOM3=" + device.toStdString() + "\n"), std::string::npos) << content;
    EXPECT_EQ(fileState(file).mode & 07777, 0640u);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"Viverav.ini", "avr-target", "own", "reference.ini"}));

    settings = std::make_unique<Settings>(QString::fromStdString(file));
    openWindow();
    EXPECT_TRUE(boxesOfAction().empty());
    EXPECT_TRUE(control<QCheckBox>("BLB11")->isChecked());
    EXPECT_EQ(control<QComboBox>("CommSpeed")->currentText(), "57600bps");
    EXPECT_EQ(window->ComPort1.settings().baudRate, 57600);
    EXPECT_EQ(stored("File", "LastFlashFileName"), chosen);   // no such file: the edit shows none
    EXPECT_TRUE(control<QCheckBox>("EEpromProg")->isChecked());
    EXPECT_EQ(control<QLineEdit>("WirefoldID")->text(), "7");
    EXPECT_EQ(settings->readComMap(), (platform::ComMap{{3, path("avr-target")}}));
}

// As an ordinary user (a child process that gives up root, or the user who runs the
// tests): a file that user may not write, a folder that user may not write in, and a
// settings folder that cannot be made are each told once per action, the choice holds,
// and nothing changes on the disk; a file the user may write takes the choice.
TEST_F(UploaderWindow, SettingsAnOrdinaryUserCannotSaveAreReportedAndTheChoiceHolds) {
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    struct Case {
        const char* name;
        std::string file;
        unsigned folderMode;
        std::optional<unsigned> fileMode;   // none: no file
        bool usersFile;                     // else root's
        std::string reason;                 // empty: saved
    };
    std::vector<Case> cases = {
        {"the user's file without a write bit for its owner", path("own466/Viverav.ini"), 0777, 0466, true,
         systemReason(EACCES)},
        {"a folder the user may not write in, no file yet", path("ro-folder/Viverav.ini"), 0555, std::nullopt, true,
         systemReason(EACCES)},
        {"a folder the user may not write in, a file open to all", path("ro-folder-file/Viverav.ini"), 0555, 0666,
         true, systemReason(EACCES)},
        {"a settings folder that cannot be made", path("ro-parent/Vovira/Viverav.conf"), 0555, std::nullopt, true,
         systemReason(EACCES)},
        {"the user's writable file", path("rw/Viverav.ini"), 0777, 0644, true, ""},
    };
    if (root) {   // only root can own a file in the child's place
        cases.push_back({"root's file, writable by root only", path("roots/Viverav.ini"), 0777, 0644, false,
                         systemReason(EACCES)});
    }
    const std::string old = "[Other]\nkept=yes\n";
    std::vector<FileState> before;
    for (const Case& c : cases) {
        const std::string sub = c.file.substr(0, c.file.find('/', folder.path().size() + 1));
        std::filesystem::create_directory(sub);
        if (c.fileMode) {
            WriteTextFile(c.file, old);
            ASSERT_EQ(::chmod(c.file.c_str(), *c.fileMode), 0);
            if (root && c.usersFile) {
                ASSERT_EQ(::chown(c.file.c_str(), user, user), 0);
            }
        }
        ASSERT_EQ(::chmod(sub.c_str(), c.folderMode), 0);
        before.push_back(fileState(c.file));
    }

    // For each case: the boxes of the start, of a lock bit and of a speed, then what the
    // window and the settings hold.
    const std::string report = testsupport::reportAsOrdinaryUser([&] {
        std::string lines;
        auto boxTexts = [&] {
            std::string joined;
            for (const std::string& text : boxesOfAction()) joined += "[" + text + "]";
            return joined;
        };
        for (const Case& c : cases) {
            settings = std::make_unique<Settings>(QString::fromStdString(c.file));
            set("Comm", "CommPort", "none");   // no port to open
            boxesOfAction();
            openWindow(false, false);
            lines += boxTexts() + "\n";
            control<QCheckBox>("BLB12")->click();
            lines += boxTexts() + "\n";
            auto* speed = control<QComboBox>("CommSpeed");
            speed->setCurrentIndex(0);
            emit speed->activated(0);
            lines += boxTexts() + "\n";
            lines += std::string(control<QCheckBox>("BLB12")->isChecked() ? "ticked" : "unticked") + " " +
                     stored("LockBit", "BLB12").toStdString() + " " + stored("Comm", "CommSpeed").toStdString() + "\n";
            window.reset();
            settings.reset();
            lines += boxTexts() + "\n";
        }
        return lines;
    });

    std::string expected;
    for (const Case& c : cases) {
        const std::string told = c.reason.empty() ? "" : "[" + settingsFailure(c.file, c.reason) + "]";
        expected += told + "\n" + told + "\n" + told + "\nticked true 9600\n\n";
    }
    EXPECT_EQ(report, expected);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (!c.reason.empty()) {
            EXPECT_EQ(fileState(c.file), before[i]);
            continue;
        }
        Settings again(QString::fromStdString(c.file));
        EXPECT_EQ(again.ReadString("LockBit", "BLB12", ""), "true");
        EXPECT_EQ(again.ReadString("Comm", "CommSpeed", ""), "9600");
        EXPECT_EQ(again.ReadString("Other", "kept", ""), "yes");
        EXPECT_EQ(fileState(c.file).mode & 07777, *c.fileMode);
    }
    for (const Case& c : cases) {   // the folder can be emptied again
        ::chmod(c.file.substr(0, c.file.find('/', folder.path().size() + 1)).c_str(), 0755);
    }
    settings = std::make_unique<Settings>(QString::fromStdString(path("Viverav.ini")));
}
