// The sweep-setting edits: range and sample count before each sweep, the R.L. offset.
#include <QLineEdit>

#include "analyser/core/calibration_file.h"
#include "analyser/core/compute_measures.h"
#include "analyser/core/message_hook.h"
#include "form_vna.h"
#include "platform/text/number_format.h"
#include "platform/text/rounding.h"

using analyser::MessageKind;
using analyser::showMessage;

namespace {

platform::NumberLocale localeOf(const analyser::Variables& v) {
    platform::NumberLocale loc = platform::systemNumberLocale();
    if (!v.DecimalChar.empty()) loc.decimalSeparator = v.DecimalChar[0];
    return loc;
}

// The run-time library's conversion message, shown where a text is not a number.
void reportNotANumber(const QString& text) {
    showMessage(MessageKind::Error, "'" + text.toStdString() + "' is not a valid floating point value");
}

}  // namespace

void TFormVna::EditCalageRlChange() {
    const QString text = EditCalageRl->text();
    if (text.isEmpty() || text == "-") return;
    long double value = 0;
    if (!platform::parseNumber(text.toStdString(), value, localeOf(V))) {
        reportNotANumber(text);
        return;
    }
    V.RLOffset = static_cast<double>(value);
    if (V.RLOffset < -60 || V.RLOffset > 60) V.RLOffset = 0;
    if (V.RLOffset == 0 && text != "0") {
        EditCalageRl->setText("0");  // runs this handler once more, for "0"
        return;
    }
    analyser::ComputeMeasures(V);
    DrawGraph();
}

void TFormVna::loadCalibration() { analyser::LoadCalibration(V); }

// Range and sample count from the three edits. Refused frequencies bring back the last
// accepted text; the sample count is clamped to 10..1000. A text that is not a number is
// reported and ends the validation (false), the settings keeping their earlier values.
bool TFormVna::ValidateSweepInputs() {
    const platform::NumberLocale loc = localeOf(V);
    if (EditFrDebut->text().isEmpty()) EditFrDebut->setText(QString::number(V.Multiplier));
    if (EditFrFin->text().isEmpty()) EditFrFin->setText(QString::number(V.Multiplier * 180));

    const long double lowHz = static_cast<long double>(V.FMinHz) * V.Multiplier;
    const long double highHz = static_cast<long double>(V.FMaxHz) * V.Multiplier;
    auto value = [&](QLineEdit* edit, long double& out) {
        if (platform::parseNumber(edit->text().toStdString(), out, loc)) return true;
        reportNotANumber(edit->text());
        return false;
    };

    long double s = 0, e = 0;
    if (!value(EditFrDebut, s) || !value(EditFrFin, e)) return false;
    if (s * 1000000 >= lowHz - 0.1L && s * 1000000 <= highHz && s <= e)
        V.FStartHz = static_cast<uint32_t>(platform::roundHalfEven(s * 1000000));
    else
        EditFrDebut->setText(QString::fromStdString(V.LastStartText));
    V.LastStartText = EditFrDebut->text().toStdString();

    if (!value(EditFrFin, e) || !value(EditFrDebut, s)) return false;
    if (e * 1000000 >= lowHz && e * 1000000 <= highHz && e >= s)
        V.FEndHz = static_cast<uint32_t>(platform::roundHalfEven(e * 1000000));
    else
        EditFrFin->setText(QString::fromStdString(V.LastEndText));
    V.LastEndText = EditFrFin->text().toStdString();

    long double n = 0;
    if (!value(EditEchantillons, n)) return false;
    if (n < 10) EditEchantillons->setText("10");
    if (!value(EditEchantillons, n)) return false;
    if (n > 1000) EditEchantillons->setText("1000");
    bool isInteger = false;
    const int samples = EditEchantillons->text().trimmed().toInt(&isInteger);
    if (!isInteger || samples < 10 || samples > 1000) {
        showMessage(MessageKind::Error, "'" + EditEchantillons->text().toStdString() + "' is not a valid integer value");
        return false;
    }
    V.Samples = static_cast<uint16_t>(samples);
    return true;
}
