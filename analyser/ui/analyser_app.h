#pragma once
// The analyser application: owns the shared state, the port catalogue, the instrument's
// port and link, the main window and every other window. main() builds one and runs it.
#include <memory>

#include "analyser/core/instrument_port.h"
#include "analyser/core/sweep_engine.h"
#include "analyser/core/variables.h"
#include "analyser/ui/analyser_context.h"
#include "analyser/ui/analyser_windows.h"
#include "platform/serial/port_catalogue.h"

class TFormVna;

namespace analyser::ui {

class AnalyserApp {
public:
    // Builds every piece and runs the main window's start-up.
    explicit AnalyserApp(AnalyserEnvironment env = {});
    ~AnalyserApp();
    AnalyserApp(const AnalyserApp&) = delete;
    AnalyserApp& operator=(const AnalyserApp&) = delete;

    // True when another copy runs: the message was shown and this copy must end at once.
    bool refusedAsSecondCopy() const;

    TFormVna& main() { return *m_main; }
    analyser::Variables& vars() { return *m_vars; }
    analyser::InstrumentPort& port() { return m_port; }
    AnalyserWindows& windows() { return m_windows; }
    AnalyserContext context();

private:
    AnalyserServices services();

    AnalyserEnvironment m_env;
    std::unique_ptr<analyser::Variables> m_vars;   // about 110 KB of fixed arrays
    analyser::SystemLinkClock m_systemClock;
    analyser::LinkClock& m_clock;
    platform::PortCatalogue m_catalogue;
    analyser::SerialInstrumentPort m_port;
    analyser::InstrumentLink m_link;   // reports to m_main while it lives
    std::unique_ptr<TFormVna> m_main;
    AnalyserWindows m_windows;   // declared last: the dialogs go before the main window
};

// The lock file that marks a running copy: in the per-user runtime folder
// (XDG_RUNTIME_DIR), never in the working folder.
QString defaultInstanceLockPath();

}  // namespace analyser::ui
