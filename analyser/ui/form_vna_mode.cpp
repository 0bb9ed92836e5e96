// The measuring modes and the sweep-setting edits of the main window.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyser/core/compute_measures.h"
#include "form_vna.h"
#include "platform/text/rounding.h"

namespace {

// langSlot indexes V.LangText for the mode's name; rlCaption goes on both the TraceRL box and the
// LabelRlM label.
struct ModeRow {
    int langSlot;
    bool transmission;
    const char* rlCaption;
};

// The row order is the mode number that ApplyMode works out, stored in V.ModeIndex and used as the
// column of its box tables, so all of them must be reordered together.
constexpr ModeRow kModes[4] = {
    {6, false, "R.L."},  // Antenna
    {7, false, "R.L."},  // Cable loss
    {8, false, "R.L."},  // Cable length
    {9, true, "T.L."},   // Transmission
};

// Checked and enabled state of one curve or marker box per mode.
struct BoxState {
    bool checked;
    bool enabled;
};

}  // namespace

// Takes the mode from the menu's check marks, so a handler must set its mark before calling this.
// While continuous sweeping runs (V.Idle false) it returns at once and the settings in use stay as
// they are.
void TFormVna::ApplyMode() {
    if (!V.Idle) return;

    // The bound is inclusive: with 200 samples, points 0 to 200 are reset, so no values measured
    // in the previous mode remain.
    for (int i = 0; i <= V.Samples; ++i) {
        V.SwrRatio[i] = V.ZAbsOhm[i] = V.PhaseDeg[i] = V.RsOhm[i] = V.XsOhm[i] = V.LMicroH[i] =
            V.CPicoF[i] = 0;
        V.LossDb[i] = 100;
    }

    // Antenna is the fallback when none of the other three items is checked.
    int mode = 0;
    QAction* checked = MAntenne;
    if (MPerte->isChecked()) { mode = 1; checked = MPerte; }
    else if (MLongueur->isChecked()) { mode = 2; checked = MLongueur; }
    else if (MTransmission->isChecked()) { mode = 3; checked = MTransmission; }

    const ModeRow& row = kModes[mode];
    V.ModeName = V.LangText[row.langSlot].str();
    V.TransmissionMode = row.transmission;
    V.ModeIndex = static_cast<uint8_t>(mode);
    V.ModeCaption = checked->text().toStdString();
    TraceRL->setText(row.rlCaption);
    LabelRlM->setText(row.rlCaption);

    // Columns: Antenna, Cable loss, Cable length, Transmission.
    const BoxState swr[4] = {{true, true}, {false, false}, {false, false}, {false, false}};
    const BoxState z[4] = {{false, true}, {false, false}, {true, true}, {false, false}};
    const BoxState rl[4] = {{true, true}, {true, true}, {false, false}, {true, true}};
    const BoxState ph[4] = {{false, true}, {false, false}, {true, true}, {true, true}};
    const BoxState rs[4] = {{false, true}, {false, false}, {false, false}, {false, false}};
    const BoxState xs[4] = {{false, true}, {false, false}, {false, false}, {false, false}};
    const BoxState mk[4] = {{false, true}, {true, false}, {true, false}, {false, true}};
    // A box gets its state even when it ends up disabled: Cable loss shows both markers checked
    // but locked.
    auto set = [mode](QCheckBox* box, const BoxState* states) {
        box->setChecked(states[mode].checked);
        box->setEnabled(states[mode].enabled);
    };
    set(TraceSWR, swr);
    set(TraceZ, z);
    set(TraceRL, rl);
    set(TracePhase, ph);
    set(TraceRs, rs);
    set(TraceXS, xs);
    set(TraceM1, mk);
    set(TraceM2, mk);

    const bool antenna = mode == 0;
    PanelSWR->setVisible(antenna);
    PanelZ->setVisible(mode == 0 || mode == 2);
    PanelRL->setVisible(mode != 2);
    PanelPhase->setVisible(mode != 1);
    PanelRx->setVisible(antenna);
    PanelBwQ->setVisible(mode == 0 || mode == 3);
    PanelMini->setVisible(antenna);
    PanelPertes->setVisible(mode == 1);
    PanelLong->setVisible(mode == 2);
    GrosM1->setVisible(antenna);
    GrosM2->setVisible(antenna);
    LabelVisuel->setVisible(antenna);
    // Automatic measuring needs a chosen port; the other modes leave the button's state alone, as
    // its panel is hidden.
    if (mode == 2) BpMesureAuto->setEnabled(V.ComNumber != 0);

    for (QCheckBox* box : {GrosM1, GrosM2, GrosSWR, TraceMini}) box->setChecked(false);
    BpCoefLong->setEnabled(false);

    LabelMode->setText(QString::fromStdString(V.ModeName));
    setWindowCaption(modeCaptionLine());
    // The markers restart at about one third and two thirds of the sweep: 200 samples give 67 and
    // 132.
    V.M1Index = static_cast<uint16_t>(platform::roundHalfEven(V.Samples / 3.0L));
    V.M2Index = static_cast<uint16_t>(platform::roundHalfEven(V.Samples * 0.66L));
    BpCoefLong->setEnabled(false);
}

// ApplyMode tests the other three marks first, so Antenna takes effect only once they are off.
void TFormVna::MAntenneClick() {
    MAntenne->setChecked(true);
    ApplyMode();
}

void TFormVna::MPerteClick() {
    MPerte->setChecked(true);
    ApplyMode();
}

void TFormVna::MLongueurClick() {
    // The white background returns even when ApplyMode then refuses the change.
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

// These three only raise a flag; the text is parsed later, by ValidateSweepInputs before a sweep.
void TFormVna::EditFrDebutChange() { V.RecalcCal = true; }
void TFormVna::EditFrFinChange() { V.RecalcCal = true; }
void TFormVna::EditEchantillonsChange() { V.RecalcCal = true; }
