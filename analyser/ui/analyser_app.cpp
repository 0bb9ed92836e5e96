#include "analyser/ui/analyser_app.h"

#include <QDir>
#include <QStandardPaths>

#include "analyser/ui/main_window/form_vna.h"

namespace analyser::ui {

QString defaultInstanceLockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + "/Divo_dizuVOZ.lock";
}

// The catalogue lists nothing until the start-up has read the settings' COM map and
// rebuilt it: no port is scanned twice.
static platform::CatalogueSources nothingListed() {
    platform::CatalogueSources sources;
    sources.systemPorts = false;
    sources.extraFromEnvironment = false;
    return sources;
}

AnalyserApp::AnalyserApp(AnalyserEnvironment env)
    : m_env(std::move(env)),
      m_vars(std::make_unique<analyser::Variables>()),
      m_clock(m_env.clock ? *m_env.clock : m_systemClock),
      m_catalogue(platform::ComMap{}, nothingListed()),
      m_port(m_catalogue),
      m_link(*m_vars, m_port, m_clock) {
    m_vars->ProgramDir = m_env.programDir;
    m_main = std::make_unique<TFormVna>(services());
    m_link.setView(m_main.get());
    m_windows.setContext(context());
    m_main->FormVNACreate();
}

AnalyserApp::~AnalyserApp() {
    m_windows.closeAll();
    // The link outlives the main window: it must not report to a window being taken apart.
    m_link.setView(nullptr);
    m_main.reset();
}

bool AnalyserApp::refusedAsSecondCopy() const { return m_main->refusedAsSecondCopy(); }

AnalyserServices AnalyserApp::services() {
    return AnalyserServices{*m_vars, m_link, m_port, m_catalogue, m_clock, m_windows, m_env};
}

AnalyserContext AnalyserApp::context() { return AnalyserContext{services(), *m_main}; }

}  // namespace analyser::ui
