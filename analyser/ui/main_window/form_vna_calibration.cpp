// The two calibration items of the dizuVOZ menu: each opens the calibration window on
// its step.
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_calibrage.h"
#include "analyser/ui/main_window/form_vna.h"

void TFormVna::showCalibration(uint8_t inputMode) {
    V.InputMode = inputMode;
    m_windows.get<TFormCalibrage>().show();   // disables this window until it closes
}

void TFormVna::MEtalonnageT1Click() { showCalibration(1); }
void TFormVna::MEtalonnageR1Click() { showCalibration(2); }
