// The measuring modes and the sweep-setting edits of the main window.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyser/core/sweep_inputs.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/main_window/form_vna.h"

// Puts the main window into the measuring mode whose menu item is checked. The click handlers
// below check their item first and then call this, because the mode is read from the items and not
// passed in. The shared state V is updated first; captions, trace boxes and panels are then set
// from it and from the mode's table of controls. If applyModeState returns false, the window is
// left as it was.
void TFormVna::ApplyMode() {
    int mode = 0;
    // Antenna, mode 0, is the fallback when none of the other three items is checked; with
    // MTransmission checked, mode becomes 3.
    QAction* checked = MAntenne;
    if (MPerte->isChecked()) { mode = 1; checked = MPerte; }
    else if (MLongueur->isChecked()) { mode = 2; checked = MLongueur; }
    else if (MTransmission->isChecked()) { mode = 3; checked = MTransmission; }
    if (!analyser::applyModeState(V, mode, checked->text().toStdString())) return;
    // find, unlike get, may give null, so the calculator is closed only if there is one.
    if (isActiveWindow())
        if (TFormCalcule* calculator = m_windows.find<TFormCalcule>()) calculator->close();

    const QString loss = analyser::lossCaption(V.TransmissionMode);
    TraceRL->setText(loss);
    LabelRlM->setText(loss);

    const analyser::ModeControls c = analyser::controlsForMode(mode);
    auto set = [](QCheckBox* box, analyser::CheckState state) {
        box->setChecked(state.checked);
        box->setEnabled(state.enabled);
    };
    set(TraceSWR, c.traceSwr);
    set(TraceZ, c.traceZ);
    set(TraceRL, c.traceRl);
    set(TracePhase, c.tracePhase);
    set(TraceRs, c.traceRs);
    set(TraceXS, c.traceXs);
    set(TraceM1, c.traceM1M2);
    set(TraceM2, c.traceM1M2);
    PanelSWR->setVisible(c.panelSwr);
    PanelZ->setVisible(c.panelZ);
    PanelRL->setVisible(c.panelRl);
    PanelPhase->setVisible(c.panelPhase);
    PanelRx->setVisible(c.panelRx);
    PanelBwQ->setVisible(c.panelBwQ);
    PanelMini->setVisible(c.panelMini);
    // The minimum's boxes under the quantities' columns belong to its row, not to the
    // columns' panels: shown or hidden with it.
    for (QLineEdit* box : {EditSwrSwr, EditZSwr, EditRlSwr, EditPhaseSwr, EditRsSwr, EditXsSwr})
        box->setVisible(c.panelMini);
    PanelPertes->setVisible(c.panelPertes);
    PanelLong->setVisible(c.panelLong);
    GrosM1->setVisible(c.bigReadouts);
    GrosM2->setVisible(c.bigReadouts);
    LabelVisuel->setVisible(c.bigReadouts);
    // Modes without this flag leave the button's enabled state untouched; ComNumber 0 means no
    // port.
    if (c.measureAutoFollowsPort) BpMesureAuto->setEnabled(V.ComNumber != 0);
    // Every applied mode starts with these four boxes cleared, whatever the user had ticked.
    for (QCheckBox* box : {GrosM1, GrosM2, GrosSWR, TraceMini}) box->setChecked(false);
    BpCoefLong->setEnabled(false);

    LabelMode->setText(QString::fromStdString(V.ModeName));
    setWindowCaption(analyser::mainWindowCaption(V));
}

void TFormVna::MAntenneClick() {
    MAntenne->setChecked(true);
    ApplyMode();
}

void TFormVna::MPerteClick() {
    MPerte->setChecked(true);
    ApplyMode();
}

void TFormVna::MLongueurClick() {
    // The white background is restored even when ApplyMode then returns early.
    QPalette pal = EditLong->palette();
    pal.setColor(QPalette::Base, Qt::white);
    EditLong->setPalette(pal);
    MLongueur->setChecked(true);
    ApplyMode();
}

void TFormVna::MTransmissionClick() {
    MTransmission->setChecked(true);
    ApplyMode();
}

// Editing the start, end or sample count only raises this flag; nothing is recalculated here.
void TFormVna::EditFrDebutChange() { V.RecalcCal = true; }
void TFormVna::EditFrFinChange() { V.RecalcCal = true; }
void TFormVna::EditEchantillonsChange() { V.RecalcCal = true; }
