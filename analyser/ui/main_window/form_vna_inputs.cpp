// The sweep-setting edits: range and sample count before each sweep, the R.L. offset.
#include <QLineEdit>

#include "analyser/core/calibration_file.h"
#include "analyser/core/compute_measures.h"
#include "analyser/core/number_text.h"
#include "platform/dialogs/message_hook.h"
#include "analyser/core/sweep_inputs.h"
#include "analyser/ui/main_window/form_vna.h"
#include "platform/text/number_format.h"

using platform::MessageKind;
using platform::showMessage;

// A text that is no number yet ("-", "-.", "0." on the way to "-0.5") changes nothing
// and asks nothing: the offset in force stays until the text reads as a number. A value
// of 0 keeps the text as typed, so the next digit can follow.
void TFormVna::EditCalageRlChange() {
    const QString text = EditCalageRl->text();
    long double value = 0;
    if (!platform::parseNumber(text.toStdString(), value, analyser::numberLocaleFor(V))) return;
    if (value < -60 || value > 60) {
        V.RLOffset = 0;
        EditCalageRl->setText("0");  // runs this handler once more, for "0"
        return;
    }
    V.RLOffset = value == 0 ? 0.0 : static_cast<double>(value);
    analyser::ComputeMeasures(V);
    DrawGraph();
}

// Leaving the edit with a text that never became a number shows the offset in force
// again, so that what is shown (and saved with a sweep) is what is applied.
void TFormVna::EditCalageRlExit() {
    long double value = 0;
    if (platform::parseNumber(EditCalageRl->text().toStdString(), value, analyser::numberLocaleFor(V))) return;
    EditCalageRl->setText(QString::fromStdString(platform::formatGeneral(V.RLOffset, analyser::numberLocaleFor(V))));
}

void TFormVna::loadCalibration() { analyser::LoadCalibration(V); }

// Range and sample count from the three edits; refused or clamped texts are written
// back. A text that is not a number is reported and ends the validation (false): the
// sweep that asked must not run.
bool TFormVna::ValidateSweepInputs() {
    const analyser::SweepInputTexts edits{EditFrDebut->text().toStdString(), EditFrFin->text().toStdString(),
                                          EditEchantillons->text().toStdString()};
    const analyser::SweepInputsResult result = analyser::ValidateSweepInputs(V, edits);
    auto writeBack = [](QLineEdit* edit, const std::string& text) {
        const QString q = QString::fromStdString(text);
        if (edit->text() != q) edit->setText(q);
    };
    writeBack(EditFrDebut, result.texts.start);
    writeBack(EditFrFin, result.texts.end);
    writeBack(EditEchantillons, result.texts.samples);
    if (!result.ok) showMessage(MessageKind::Error, result.error);
    return result.ok;
}
