#pragma once
// The uploader's main window: files, lock bits, port and speed, the target's read-outs,
// the message log, status line and progress bar. Its received-data handler feeds every
// byte from the port to the bootloader exchange, on the main thread.
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "uploader/core/bootloader_exchange.h"
#include "uploader/core/hex_loader.h"
#include "platform/serial/port_catalogue.h"
#include "platform/serial/serial_port.h"
#include "uploader/ui/settings_store.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSocketNotifier;
class QTimer;

namespace uploader::ui {

class TForm2;
class TForm3;
class HelpWindow;

extern const char* const kProgramVersion;  // "3.0b7"

class TForm1 : public QWidget, public ExchangeHost {
    Q_OBJECT
public:
    // sources: where the port catalogue looks for devices (tests narrow it down).
    explicit TForm1(Settings& settings, platform::CatalogueSources sources = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The windows created after this one (program start); either may be null.
    void setCompanions(TForm2* about, TForm3* monitor);

    bool OpenComm(int port, int speed);
    void AddMessage(const QString& text);
    // Shows the lines still waiting: while lines come fast, the log shows them together.
    void flushMessages();
    HexLoad LoadFlashHex();
    HexLoad LoadEEpromHex();
    void writeTerminalChar(char c);  // Monitor keys; throws platform::SerialError

    // Open-dialog replacement for tests: gets the filter, returns the path or empty.
    std::function<QString(const QString& filter)> openFileDialog;
    // Millisecond tick; steady clock unless a test replaces it.
    std::function<std::uint32_t()> tickSource;

    // Exchange state and images: plain fields of the window, read and written by its handlers.
    FlashImageData flashImage;
    EepromImageData eepromImage;
    BootloaderExchange exchange{*this, flashImage, eepromImage};
    int SpeedIndex = 0;  // 1..5 for 9600..115200 bit/s; 0 while none matched
    int PortIndex = 0;   // 1..6 for COM1..COM6 last opened; 0 while none was
    int NewVersion = 0;  // 1 when the stored version differed at start

    platform::SerialPort ComPort1;

public slots:
    void FormShow();
    void FlashOpenClick();
    void EEpromOpenClick();
    void CommClick(int n);
    void CommSpeedChange(int item);
    void EEpromProgClick();
    void BLB01Click();
    void BLB02Click();
    void BLB11Click();
    void BLB12Click();
    void Button1Click();
    void AboutClick();
    void STDIOClick();
    void ExitClick();
    void ComPort1RxChar();
    void WirefoldResetClick();
    void WirefoldLoadClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // ExchangeHost
    void sendBytes(const std::string& bytes) override;
    void addMessage(const std::string& text) override { AddMessage(QString::fromStdString(text)); }
    void clearMessages() override;
    void setStatusText(const std::string& text) override;
    void setProgressMaximum(std::uint32_t maximum) override;
    void setProgressPosition(std::uint32_t position) override;
    void setValueLabel(ValueLabel label, const std::string& text) override;
    bool bootResetTicked() override;
    bool eepromProgTicked() override;
    LockBitBoxes lockBitBoxes() override;
    HexLoad loadFlashHex() override { return LoadFlashHex(); }
    HexLoad loadEepromHex() override { return LoadEEpromHex(); }
    std::uint32_t tickCountMs() override { return tickSource(); }

    void buildControls();
    void closePort();
    void updateCommTips();
    void untickComm(int n);
    void portLost();
    void handleArrived();
    void storeLockBit(QCheckBox* box, const char* name);
    bool sendNodeCommand(bool reset);
    QString chooseFile(const QString& filter);
    // The file is only named here; it is read when a phase starts.
    void chooseHexFile(const QString& filter, QLineEdit* edit, const char* logLine, const char* valueName);

    Settings& m_settings;
    platform::PortCatalogue m_catalogue;
    std::string m_lastOpenError;         // the system's reason for the last failed open
    std::string m_deviceName = "COM2";  // the serial component's preset device
    int m_baudRate = 9600;              // the driver's rate until a speed is chosen
    QSocketNotifier* m_rxNotifier = nullptr;
    bool m_inRx = false;
    bool m_shown = false;
    TForm2* m_about = nullptr;
    TForm3* m_monitor = nullptr;
    HelpWindow* m_help = nullptr;

    // Controls, named as the window description names them.
    QLineEdit* FlashFileName = nullptr;
    QPushButton* FlashOpen = nullptr;
    QLineEdit* EEpromFileName = nullptr;
    QPushButton* EEpromOpen = nullptr;
    QCheckBox* BLB12 = nullptr;
    QCheckBox* BLB11 = nullptr;
    QCheckBox* BLB02 = nullptr;
    QCheckBox* BLB01 = nullptr;
    std::array<QRadioButton*, 6> Comm{};
    QButtonGroup* m_commGroup = nullptr;
    QComboBox* CommSpeed = nullptr;
    QLabel* Device = nullptr;
    QLabel* PageSize = nullptr;
    QLabel* BootSize = nullptr;
    QLabel* FlashSize = nullptr;
    QLabel* EEpromSize = nullptr;
    QPlainTextEdit* MessageList = nullptr;
    QStringList m_pendingLines;  // logged, not shown yet
    QElapsedTimer m_logShown;    // since the log last showed new lines
    QTimer* m_logTimer = nullptr;
    QLineEdit* StatusText = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QCheckBox* EEpromProg = nullptr;
    QCheckBox* BootReset = nullptr;
    QPushButton* Exit = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* About = nullptr;
    QPushButton* STDIO = nullptr;
    QPushButton* WirefoldReset = nullptr;
    QPushButton* WirefoldLoad = nullptr;
    QLineEdit* WirefoldID = nullptr;
    QLabel* Image1 = nullptr;
};

}  // namespace uploader::ui
