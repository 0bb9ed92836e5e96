#pragma once
// The sweep settings from the three edits of the main window (start and end in MHz,
// samples), and the state side of the measuring modes. The window reads its edits,
// calls these, writes back the texts and does the controls; no arithmetic stays there.
#include "analyser/core/variables.h"

#include <string>

namespace analyser {

struct SweepInputTexts {
    std::string start;     // EditFrDebut, MHz
    std::string end;       // EditFrFin, MHz
    std::string samples;   // EditEchantillons, intervals
};

struct SweepInputsResult {
    // What the three edits must show afterwards: the given texts, or the fall-backs and
    // last accepted texts that replaced them. Steps after a failed conversion are not
    // done, so their edits keep the given text.
    SweepInputTexts texts;
    bool ok = true;
    // When !ok: the conversion message for the error box; the sweep that asked must not
    // run. Settings keep the values of the steps before the failing one.
    std::string error;
};

// Empty start or end take Multiplier and Multiplier x 180 MHz; the start is accepted
// within FMinHz x Multiplier - 0.1 Hz .. FMaxHz x Multiplier and not above the end, the
// end within FMinHz x Multiplier .. FMaxHz x Multiplier and not below the start; a
// refused value gives back LastStartText / LastEndText and keeps FStartHz / FEndHz. The
// samples text is limited to "10".."1000". Writes FStartHz, FEndHz, Samples,
// LastStartText and LastEndText, and brings M1Index and M2Index down to Samples; sets RecalcCal when an edit's text changes (the change
// handlers of the edits do the same when the window writes the text back).
// Numbers take "." or DecimalChar as the decimal separator.
SweepInputsResult ValidateSweepInputs(Variables& v, const SweepInputTexts& edits);

// Captions of the main window that the modes and the sweeps share.
std::string mainWindowCaption(const Variables& v);   // " Divo dizuVOZ - Mode : " + ModeCaption + " " + HardwareText
const char* lossCaption(bool transmission);          // "T.L." or "R.L."

// What each measuring mode does to the main window's controls.
struct CheckState {
    bool checked;
    bool enabled;
};
struct ModeControls {
    CheckState traceSwr, traceZ, traceRl, tracePhase, traceRs, traceXs, traceM1M2;
    bool panelSwr, panelZ, panelRl, panelPhase, panelRx, panelBwQ, panelMini, panelPertes, panelLong;
    bool bigReadouts;          // GrosM1, GrosM2 and LabelVisuel visible
    bool measureAutoFollowsPort;   // BpMesureAuto enabled exactly when ComNumber != 0 (else unchanged)
};
ModeControls controlsForMode(int modeIndex);   // 0 Antenna .. 3 Transmission

// The state part of ApplyMode for the checked mode item (modeIndex 0..3, its caption).
// Returns false and changes nothing while continuous sweeping runs (Idle false).
// Otherwise clears the computed arrays (LossDb to 100, the others to 0; FreqHz and the
// raw words stay), sets ModeName from LangText slot 6 + modeIndex, TransmissionMode,
// ModeIndex and ModeCaption, and puts the markers at Round(Samples / 3) and
// Round(Samples x 0.66).
bool applyModeState(Variables& v, int modeIndex, const std::string& modeCaption);

}  // namespace analyser
