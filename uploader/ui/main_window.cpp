#include "uploader/ui/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "uploader/ui/about_window.h"
#include "uploader/ui/help_window.h"
#include "uploader/ui/monitor_window.h"
#include "uploader/core/node_command.h"
#include "uploader/ui/picture.h"
#include "platform/dialogs/message_hook.h"

#include <optional>

namespace uploader::ui {

const char* const kProgramVersion = "3.0b7";

namespace {

const char* const kProgramTitle = "Viverav";
const char* const kPortInUse = "Port already in use!!!";
const int kSpeeds[] = {9600, 19200, 38400, 57600, 115200};
const int kPortButtons = 6;  // COM1 to COM6: the highest number the user can choose
const qint64 kLogRefreshMs = 100;
// Bytes handled per visit of the received-data handler: a flooding target must leave the
// event loop its turns.
const std::size_t kRxSliceBytes = 4096;

// The uploader's boxes: the program's title, no icon, an OK button.
void showBox(const QString& text) {
    platform::showMessage({platform::MessageKind::Plain, text.toStdString(), platform::MessageButtons::Ok, kProgramTitle});
}

QLabel* valueLabel(const char* name) {
    auto* l = new QLabel("xxxx");
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet("color: blue;");
    return l;
}

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// "Hex File (*.hex)|*.hex|All files (*.*)|*.*" in the form of Qt's file dialogs.
QString qtFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
    return filters.join(";;");
}

}  // namespace

TForm1::TForm1(Settings& settings, platform::CatalogueSources sources, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_catalogue(settings.readComMap(), std::move(sources), kPortButtons) {
    setObjectName("Form1");
    tickSource = [] {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    };
    buildControls();
    updateCommTips();
    setWindowIcon(ProgramPicture(64));
}

TForm1::~TForm1() { closePort(); }

void TForm1::setCompanions(TForm2* about, TForm3* monitor) {
    m_about = about;
    m_monitor = monitor;
}

void TForm1::buildControls() {
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(522, 599);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 6, 8, 6);
    top->setSpacing(2);

    auto fileGroup = [&](const char* caption, const char* groupName, QLineEdit*& edit, const char* editName,
                         QPushButton*& button, const char* buttonName) {
        auto* g = named(new QGroupBox(caption), groupName);
        auto* row = new QHBoxLayout(g);
        edit = named(new QLineEdit, editName);
        edit->setReadOnly(true);
        button = named(new QPushButton("Open"), buttonName);
        row->addWidget(edit, 1);
        row->addWidget(button);
        top->addWidget(g);
    };
    fileGroup("File to be program in the Flash", "FlashGroup", FlashFileName, "FlashFileName", FlashOpen, "FlashOpen");
    fileGroup("File to be program in the EEprom", "EEpromGroup", EEpromFileName, "EEpromFileName", EEpromOpen,
              "EEpromOpen");

    auto* lockGroup = named(new QGroupBox("BootLoader Lock Bits to be program"), "LockBit");
    auto* lockRow = new QHBoxLayout(lockGroup);
    BLB12 = named(new QCheckBox("BLB12"), "BLB12");
    BLB11 = named(new QCheckBox("BLB11"), "BLB11");
    BLB02 = named(new QCheckBox("BLB02"), "BLB02");
    BLB01 = named(new QCheckBox("BLB01"), "BLB01");
    for (QCheckBox* b : {BLB12, BLB11, BLB02, BLB01}) lockRow->addWidget(b);
    auto* lockNote = named(new QLabel("Check means programmed (bit = 0)"), "LockNote");
    lockNote->setStyleSheet("color: gray;");
    lockNote->setWordWrap(true);  // beside four boxes the note needs two lines
    lockRow->addWidget(lockNote, 1);
    top->addWidget(lockGroup);

    auto* commGroup = named(new QGroupBox("Comm Setup"), "CommSetup");
    auto* commRow = new QGridLayout(commGroup);
    m_commGroup = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        const QString name = QString("Comm%1").arg(i + 1);
        Comm[i] = new QRadioButton(name);
        Comm[i]->setObjectName(name);
        m_commGroup->addButton(Comm[i], i + 1);
        commRow->addWidget(Comm[i], i / 3, i % 3);
    }
    CommSpeed = named(new QComboBox, "CommSpeed");
    for (int s : kSpeeds) CommSpeed->addItem(QString::number(s) + "bps");
    CommSpeed->setCurrentIndex(-1);
    commRow->addWidget(CommSpeed, 0, 3, 2, 1, Qt::AlignVCenter);
    top->addWidget(commGroup);

    auto* targetGroup = named(new QGroupBox("Target"), "TargetGroup");
    auto* targetGrid = new QGridLayout(targetGroup);
    const char* captions[] = {"Device:", "PageSize:", "BootSize:", "FlashSize:", "EEpromSize:"};
    QLabel** values[] = {&Device, &PageSize, &BootSize, &FlashSize, &EEpromSize};
    const char* names[] = {"Device", "PageSize", "BootSize", "FlashSize", "EEpromSize"};
    for (int i = 0; i < 5; ++i) {
        *values[i] = valueLabel(names[i]);
        targetGrid->addWidget(new QLabel(captions[i]), i / 3, (i % 3) * 2);
        targetGrid->addWidget(*values[i], i / 3, (i % 3) * 2 + 1);
    }
    top->addWidget(targetGroup);

    auto* messageGroup = named(new QGroupBox("Message"), "MessageGroup");
    auto* messageBox = new QVBoxLayout(messageGroup);
    // A plain-text log: appending a line costs the same with ten lines or ten thousand.
    MessageList = named(new QPlainTextEdit, "MessageList");
    MessageList->setReadOnly(true);
    MessageList->setLineWrapMode(QPlainTextEdit::NoWrap);
    MessageList->document()->setUndoRedoEnabled(false);
    m_logTimer = new QTimer(this);
    m_logTimer->setSingleShot(true);
    connect(m_logTimer, &QTimer::timeout, this, &TForm1::flushMessages);
    messageBox->addWidget(MessageList);
    top->addWidget(messageGroup, 1);

    auto* statusGroup = named(new QGroupBox("Status"), "StatusGroup");
    auto* statusBox = new QVBoxLayout(statusGroup);
    StatusText = named(new QLineEdit, "StatusText");
    StatusText->setReadOnly(true);
    statusBox->addWidget(StatusText);
    top->addWidget(statusGroup);

    auto* progressGroup = named(new QGroupBox("Progress"), "ProgressGroup");
    auto* progressBox = new QVBoxLayout(progressGroup);
    ProgressBar = named(new QProgressBar, "ProgressBar");
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    progressBox->addWidget(ProgressBar);
    top->addWidget(progressGroup);

    auto* bottom = new QGridLayout;
    EEpromProg = named(new QCheckBox("EEprom Programing"), "EEpromProg");
    EEpromProg->setChecked(true);
    BootReset = named(new QCheckBox("BootLoad on Reset"), "BootReset");
    BootReset->setChecked(true);
    Exit = named(new QPushButton("Exit"), "Exit");
    Button1 = named(new QPushButton("Help"), "Button1");
    About = named(new QPushButton("About"), "About");
    STDIO = named(new QPushButton("Monitor"), "STDIO");
    WirefoldReset = named(new QPushButton("Reset Wirefold Node"), "WirefoldReset");
    WirefoldLoad = named(new QPushButton("Load Wirefold Node"), "WirefoldLoad");
    WirefoldID = named(new QLineEdit, "WirefoldID");
    WirefoldID->setMaximumWidth(60);
    Image1 = named(new QLabel, "Image1");
    Image1->setPixmap(ProgramPicture(48));
    bottom->addWidget(EEpromProg, 0, 0);
    bottom->addWidget(BootReset, 1, 0);
    bottom->addWidget(Button1, 0, 1);
    bottom->addWidget(About, 1, 1);
    bottom->addWidget(STDIO, 0, 2);
    bottom->addWidget(Exit, 1, 2);
    bottom->addWidget(WirefoldReset, 0, 3);
    bottom->addWidget(WirefoldLoad, 1, 3);
    bottom->addWidget(WirefoldID, 0, 4, 2, 1);
    bottom->addWidget(Image1, 0, 5, 2, 1, Qt::AlignRight);
    top->addLayout(bottom);

    // The window has a fixed size: tight group boxes leave the room to the message log.
    for (QGroupBox* g : findChildren<QGroupBox*>()) {
        g->layout()->setContentsMargins(6, 2, 6, 4);
        g->layout()->setSpacing(2);
    }

    // A push button that has the focus takes Enter as a click, so that every button can be
    // reached with Tab and pressed from the keyboard; the window has no default button, so
    // Enter in an edit, a list or a box presses nothing.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);

    connect(FlashOpen, &QPushButton::clicked, this, &TForm1::FlashOpenClick);
    connect(EEpromOpen, &QPushButton::clicked, this, &TForm1::EEpromOpenClick);
    // clicked: only the user's choice, never a change made by code. A click on the button
    // that is already ticked changes nothing, so it runs no handler: reopening would drop
    // DTR and the input waiting on the open port.
    connect(m_commGroup, &QButtonGroup::idClicked, this, [this](int n) {
        if (n != PortIndex || !ComPort1.isOpen()) CommClick(n);
    });
    connect(CommSpeed, qOverload<int>(&QComboBox::activated), this, &TForm1::CommSpeedChange);
    // toggled: every change of the box, by the user or by code, is stored.
    connect(EEpromProg, &QCheckBox::toggled, this, &TForm1::EEpromProgClick);
    connect(BLB01, &QCheckBox::toggled, this, &TForm1::BLB01Click);
    connect(BLB02, &QCheckBox::toggled, this, &TForm1::BLB02Click);
    connect(BLB11, &QCheckBox::toggled, this, &TForm1::BLB11Click);
    connect(BLB12, &QCheckBox::toggled, this, &TForm1::BLB12Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(About, &QPushButton::clicked, this, &TForm1::AboutClick);
    connect(STDIO, &QPushButton::clicked, this, &TForm1::STDIOClick);
    connect(Exit, &QPushButton::clicked, this, &TForm1::ExitClick);
    connect(WirefoldReset, &QPushButton::clicked, this, &TForm1::WirefoldResetClick);
    connect(WirefoldLoad, &QPushButton::clicked, this, &TForm1::WirefoldLoadClick);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TForm1::FormShow() {
    const QString speed = m_settings.ReadString("Comm", "CommSpeed", "38400");
    for (int i = 0; i < 5; ++i) {
        if (speed == QString::number(kSpeeds[i])) {
            SpeedIndex = i + 1;
            CommSpeed->setCurrentIndex(i);
        }
    }

    const QString port = m_settings.ReadString("Comm", "CommPort", "COM1");
    for (int n = 1; n <= 6; ++n) {
        if (port != QString("COM%1").arg(n)) continue;
        if (OpenComm(n, SpeedIndex)) {
            Comm[n - 1]->setChecked(true);
            PortIndex = n;
            // Ticking the button from code runs its handler as a click would: the port just
            // opened is closed and opened a second time and CommPort written again, exactly
            // as choosing the port does.
            CommClick(n);
        } else {
            showBox(kPortInUse + QString("\n\n") + QString::fromStdString(m_lastOpenError));
        }
    }

    FlashFileName->setText(m_settings.ReadString("File", "LastFlashFileName", ""));
    EEpromFileName->setText(m_settings.ReadString("File", "LastEEpromFileName", ""));
    StatusText->setText("Ready, Waiting for target");
    // A file cut short stays named, so that the status and the log lines about it point
    // at a file the user can see; a file that cannot be used at all is cleared.
    const HexLoad flash = LoadFlashHex();
    if (flash != HexLoad::Loaded) {
        StatusText->setText(flashLoadFailedStatus(flash));
        if (flash != HexLoad::NoEndRecord) FlashFileName->clear();
    }
    const HexLoad eeprom = LoadEEpromHex();
    if (eeprom == HexLoad::NoEndRecord) {
        if (flash == HexLoad::Loaded) StatusText->setText(eepromLoadFailedStatus(eeprom));
    } else if (eeprom != HexLoad::Loaded) {
        EEpromFileName->clear();
    }

    const bool eepromOn = m_settings.ReadString("EEprom", "EEprom", "") == "ENABLE";
    EEpromProg->setChecked(eepromOn);

    const bool nodeControls = m_settings.ReadString("Wirefold", "Wirefold", "") == "ENABLE";
    WirefoldID->setVisible(nodeControls);
    WirefoldReset->setVisible(nodeControls);
    WirefoldLoad->setVisible(nodeControls);
    Image1->setVisible(!nodeControls);
    WirefoldID->setText(m_settings.ReadString("Wirefold", "NodeID", ""));

    const std::pair<QCheckBox*, const char*> boxes[] = {{BLB01, "BLB01"}, {BLB02, "BLB02"}, {BLB11, "BLB11"},
                                                         {BLB12, "BLB12"}};
    for (const auto& [box, name] : boxes)
        if (m_settings.ReadString("LockBit", name, "false") == "true") box->setChecked(true);

    if (m_settings.ReadString("Startup", "Version", "") != kProgramVersion) {
        NewVersion = 1;
        m_settings.WriteString("Startup", "Version", kProgramVersion);
    } else {
        NewVersion = 0;
    }
    setWindowTitle(QString("Viverav V:") + kProgramVersion);
}

bool TForm1::OpenComm(int port, int speed) {
    closePort();
    if (port >= 1 && port <= 6) m_deviceName = "COM" + std::to_string(port);
    if (speed >= 1 && speed <= 5) m_baudRate = kSpeeds[speed - 1];

    m_catalogue.rescan();
    updateCommTips();
    const int number = std::stoi(m_deviceName.substr(3));
    const std::string path = m_catalogue.devicePathFor(number);
    if (path.empty()) {
        m_lastOpenError = m_deviceName + ": no serial device has this name (see Help for how ports are named)";
        return false;
    }
    platform::SerialSettings line;
    line.baudRate = m_baudRate;
    line.dataBits = 8;
    line.stopBits = 1;
    line.parity = platform::Parity::None;
    try {
        ComPort1.open(path, line, m_deviceName);
    } catch (const platform::SerialError& e) {
        m_lastOpenError = e.what();
        return false;
    }
    if (const platform::CatalogueEntry* entry = m_catalogue.find(number)) {
        m_catalogue.remember(*entry);
        m_settings.writeComMap(m_catalogue.comMap());
    }
    m_rxNotifier = new QSocketNotifier(ComPort1.fd(), QSocketNotifier::Read, this);
    connect(m_rxNotifier, &QSocketNotifier::activated, this, &TForm1::ComPort1RxChar);
    return true;
}

void TForm1::updateCommTips() {
    // The captions keep their names; the device behind each one shows on hovering.
    for (int n = 1; n <= 6; ++n) {
        const std::string path = m_catalogue.devicePathFor(n);
        Comm[n - 1]->setToolTip(path.empty() ? QString("COM%1: no device").arg(n)
                                             : QString("COM%1  %2").arg(n).arg(QString::fromStdString(path)));
    }
}

void TForm1::closePort() {
    delete m_rxNotifier;
    m_rxNotifier = nullptr;
    ComPort1.close();
}

void TForm1::untickComm(int n) {
    if (n < 1 || n > 6) return;
    m_commGroup->setExclusive(false);
    Comm[n - 1]->setChecked(false);
    m_commGroup->setExclusive(true);
}

void TForm1::CommClick(int n) {
    if (OpenComm(n, SpeedIndex)) {
        m_settings.WriteString("Comm", "CommPort", QString("COM%1").arg(n));
        PortIndex = n;
        Comm[n - 1]->setChecked(true);
    } else {
        untickComm(n);
        showBox(kPortInUse + QString("\n\n") + QString::fromStdString(m_lastOpenError));
    }
}

void TForm1::CommSpeedChange(int item) {
    if (item < 0 || item > 4) return;
    SpeedIndex = item + 1;
    // Before any port was chosen there is nothing to reopen: the speed is only stored.
    if (PortIndex != 0 && !OpenComm(PortIndex, SpeedIndex)) {
        // The old port is closed now: say so, rather than leave a ticked button on a dead port.
        untickComm(PortIndex);
        showBox(kPortInUse + QString("\n\n") + QString::fromStdString(m_lastOpenError));
    }
    m_settings.WriteString("Comm", "CommSpeed", QString::number(kSpeeds[item]));
}

QString TForm1::chooseFile(const QString& filter) {
    if (openFileDialog) return openFileDialog(filter);
    return QFileDialog::getOpenFileName(this, QString(), QString(), qtFilter(filter));
}

void TForm1::chooseHexFile(const QString& filter, QLineEdit* edit, const char* logLine, const char* valueName) {
    const QString path = chooseFile(filter);
    if (path.isEmpty()) return;
    edit->setText(path);
    AddMessage(logLine);
    StatusText->setText("Ready, Waiting for target");
    m_settings.WriteString("File", valueName, path);
}

void TForm1::FlashOpenClick() {
    chooseHexFile("Hex File (*.hex)|*.hex|All files (*.*)|*.*", FlashFileName, "Flash File Selected",
                  "LastFlashFileName");
}

void TForm1::EEpromOpenClick() {
    chooseHexFile("Hex File (*.hex)|*.hex|(*.eep)|*.eep|All files (*.*)|*.*", EEpromFileName,
                  "EEprom File Selected", "LastEEpromFileName");
}

void TForm1::EEpromProgClick() {
    m_settings.WriteString("EEprom", "EEprom", EEpromProg->isChecked() ? "ENABLE" : "DISABLE");
}

void TForm1::storeLockBit(QCheckBox* box, const char* name) {
    m_settings.WriteString("LockBit", name, box->isChecked() ? "true" : "false");
}
void TForm1::BLB01Click() { storeLockBit(BLB01, "BLB01"); }
void TForm1::BLB02Click() { storeLockBit(BLB02, "BLB02"); }
void TForm1::BLB11Click() { storeLockBit(BLB11, "BLB11"); }
void TForm1::BLB12Click() { storeLockBit(BLB12, "BLB12"); }

void TForm1::Button1Click() {
    if (!m_help) m_help = new HelpWindow(this);
    m_help->show();
    m_help->raise();
}

void TForm1::AboutClick() {
    if (m_about) m_about->show();
}

void TForm1::STDIOClick() {
    if (m_monitor) m_monitor->show();
}

void TForm1::ExitClick() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
    // The main window ends the program: its companions go with it.
    if (m_about) m_about->close();
    if (m_monitor) m_monitor->close();
    if (m_help) m_help->close();
    closePort();
    event->accept();
}

void TForm1::AddMessage(const QString& text) {
    m_pendingLines << text;
    // Lines that come fast (one per page, a page every few milliseconds) are shown
    // together, at most kLogRefreshMs apart: showing a line costs a repaint of the log.
    if (!m_logShown.isValid() || m_logShown.elapsed() >= kLogRefreshMs)
        flushMessages();
    else if (!m_logTimer->isActive())
        m_logTimer->start(static_cast<int>(kLogRefreshMs - m_logShown.elapsed()));
}

void TForm1::flushMessages() {
    m_logTimer->stop();
    if (m_pendingLines.isEmpty()) return;
    QTextDocument* log = MessageList->document();
    QTextCursor line(log);
    line.beginEditBlock();
    line.movePosition(QTextCursor::End);
    for (const QString& text : std::as_const(m_pendingLines)) {
        if (!log->isEmpty()) line.insertBlock();
        line.insertText(text);
    }
    line.endEditBlock();
    m_pendingLines.clear();
    // The last line is selected, so the log scrolls to it.
    line.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    MessageList->setTextCursor(line);
    m_logShown.restart();
}

HexLoad TForm1::LoadFlashHex() {
    const QString path = m_settings.ReadString("File", "LastFlashFileName", "");
    return uploader::LoadFlashHex(path.toStdString(), flashImage,
                                  [this](const std::string& line) { AddMessage(QString::fromStdString(line)); });
}

HexLoad TForm1::LoadEEpromHex() {
    const QString path = m_settings.ReadString("File", "LastEEpromFileName", "");
    return uploader::LoadEEpromHex(path.toStdString(), eepromImage,
                                   [this](const std::string& line) { AddMessage(QString::fromStdString(line)); });
}

void TForm1::ComPort1RxChar() {
    if (m_inRx) return;
    m_inRx = true;
    handleArrived();
    m_inRx = false;
    // More may wait in our own buffer, which wakes no notifier: come back after the
    // event loop has had its turn.
    if (ComPort1.isOpen() && !ComPort1.deviceLost() && ComPort1.bytesWaiting() > 0)
        QTimer::singleShot(0, this, &TForm1::ComPort1RxChar);
}

void TForm1::handleArrived() {
    if (!ComPort1.isOpen()) return;
    bool linkBroken = false;
    try {
        const std::string arrived = ComPort1.read(kRxSliceBytes);
        if (m_monitor && m_monitor->isVisible()) m_monitor->showReceived(arrived);
        for (char c : arrived) exchange.handleByte(static_cast<std::uint8_t>(c));
    } catch (const platform::SerialError& e) {
        if (ComPort1.isOpen() && !ComPort1.deviceLost()) {
            showBox(QString::fromStdString(e.what()));
            return;
        }
        linkBroken = true;
    }
    if (linkBroken || ComPort1.deviceLost()) portLost();
}

void TForm1::portLost() {
    // A vanished device would otherwise wake the handler for ever; a phase it was in
    // the middle of has failed.
    const QString name = QString::fromStdString(m_deviceName);
    closePort();
    untickComm(PortIndex);
    exchange.linkLost();
    showBox(name + ": the serial device has gone away; the port is closed.");
}

void TForm1::writeTerminalChar(char c) { ComPort1.write(std::string(1, c)); }

void TForm1::sendBytes(const std::string& bytes) { ComPort1.write(bytes); }

void TForm1::clearMessages() {
    m_pendingLines.clear();
    m_logTimer->stop();
    MessageList->clear();
}

void TForm1::setStatusText(const std::string& text) { StatusText->setText(QString::fromStdString(text)); }

void TForm1::setProgressMaximum(std::uint32_t maximum) {
    // A range of 0 to 0 would turn the bar into a busy indicator that never stops (a file
    // within one page); 0 to 1 shows the same empty bar.
    ProgressBar->setMaximum(static_cast<int>(std::clamp<std::uint32_t>(maximum, 1, INT32_MAX)));
}

void TForm1::setProgressPosition(std::uint32_t position) {
    // QProgressBar ignores a value beyond its range; the bar stands full there instead
    // (EEPROM addresses above the size the target gave).
    ProgressBar->setValue(static_cast<int>(std::min<std::uint32_t>(position, ProgressBar->maximum())));
}

void TForm1::setValueLabel(ValueLabel label, const std::string& text) {
    QLabel* target = nullptr;
    switch (label) {
    case ValueLabel::Device: target = Device; break;
    case ValueLabel::PageSize: target = PageSize; break;
    case ValueLabel::BootSize: target = BootSize; break;
    case ValueLabel::FlashSize: target = FlashSize; break;
    case ValueLabel::EEpromSize: target = EEpromSize; break;
    }
    target->setText(QString::fromStdString(text));
}

bool TForm1::bootResetTicked() { return BootReset->isChecked(); }
bool TForm1::eepromProgTicked() { return EEpromProg->isChecked(); }
LockBitBoxes TForm1::lockBitBoxes() {
    return {BLB01->isChecked(), BLB02->isChecked(), BLB11->isChecked(), BLB12->isChecked()};
}

void TForm1::WirefoldResetClick() { sendNodeCommand(true); }

void TForm1::WirefoldLoadClick() { sendNodeCommand(false); }

bool TForm1::sendNodeCommand(bool reset) {
    // The id and the port are checked before the first byte, so that a bad id never
    // leaves a half command on the line.
    const QString idText = WirefoldID->text();
    const std::optional<std::int32_t> id = ParseNodeId(idText.toStdString());
    if (!id || !ComPort1.isOpen()) {
        AddMessage("Invalid NodeID");
        return false;
    }
    try {
        ComPort1.discardReceive();
        ComPort1.discardTransmit();
        ComPort1.write(reset ? NodeResetFrame(*id) : NodeLoadFrame(*id));  // one write per frame
    } catch (const platform::SerialError&) {
        AddMessage("Invalid NodeID");
        return false;
    }
    m_settings.WriteString("Wirefold", "NodeID", idText);
    return true;
}

}  // namespace uploader::ui
