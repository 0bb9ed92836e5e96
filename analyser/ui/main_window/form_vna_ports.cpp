// The port window's launcher and what the main window does for it.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_sel_com.h"
#include "analyser/ui/main_window/form_vna.h"

// The port window is created during start-up: its creation checks that the configured
// port is present and starts asking when it is not.
void TFormVna::createPortWindow() { m_windows.get<TFormSelCOM>(); }

void TFormVna::startPortPresencePrompt() { m_windows.get<TFormSelCOM>().startPresencePrompt(); }

// Closing the main window ends the program. The toolkit ends it only once every other
// shown window has agreed to close, and some refuse (the calibration window while its
// save is pending): they all go without being asked, and no port question comes back.
void TFormVna::endOtherWindows() {
    if (TFormSelCOM* ports = m_windows.find<TFormSelCOM>()) ports->stopPresencePrompt();
    m_windows.hideAll();
}

void TFormVna::MPortSerieClick() { m_windows.get<TFormSelCOM>().show(); }

void TFormVna::applyPortChoice() {
    // With a port, measuring is possible at once, not only after a restart.
    const bool port = V.ComNumber != 0;
    MDizuVOZ->setEnabled(port);
    BpMesureBoucle->setEnabled(port);
    BpUneMesure->setEnabled(port);
    BpMesureAuto->setEnabled(port);
    setWindowCaption(modeCaptionLine());
}
