#pragma once
// What the analyser's windows are built from. The application owns every piece; a
// window keeps the references it needs and reaches nothing else.
#include <QString>
#include <QUrl>
#include <functional>
#include <string>

class QWidget;

namespace platform {
class PortCatalogue;
}

namespace analyser {
struct Variables;
class InstrumentLink;
class InstrumentPort;
class LinkClock;
}  // namespace analyser

namespace analyser::ui {

class AnalyserWindows;
class FileDialogs;
class MainWindowActions;

// Where the program runs; tests replace each part.
struct AnalyserEnvironment {
    std::string appDir;                      // working folder; empty: the current directory
    std::string programDir;                  // folder of the program (its shipped Lng); empty: none
    QString instanceLockPath;                // lock of the running copy; empty: per-user runtime folder
    analyser::LinkClock* clock = nullptr;    // elapsed time and pauses; null: the system clock
    std::function<void(const QUrl&)> openUrl;   // web links; empty: the desktop's browser
    FileDialogs* fileDialogs = nullptr;      // open and save dialogs; null: Qt's
    // A one-line text prompt (caption, prompt); the answer, empty when cancelled.
    // Empty: Qt's input dialog.
    std::function<QString(QWidget* parent, const QString& caption, const QString& prompt)> inputBox;
};

// The pieces every window may use, the main window included.
struct AnalyserServices {
    analyser::Variables& V;
    analyser::InstrumentLink& Link;
    analyser::InstrumentPort& Port;       // the instrument's port, numbered "COMn"
    platform::PortCatalogue& Ports;       // the serial ports on offer; rebuilt from the settings
    analyser::LinkClock& Clock;
    AnalyserWindows& Windows;             // the other windows, each created on first use
    const AnalyserEnvironment& Env;
};

// A dialog's context: the services plus what it may ask of the main window.
struct AnalyserContext : AnalyserServices {
    MainWindowActions& Main;
};

}  // namespace analyser::ui
