// The cable panel: the automatic length measurement, the velocity factor and the
// factor from a known length; and the button that opens the L/C calculator.
#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "analyser/core/cable_length.h"
#include "analyser/core/number_text.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/dialogs/form_saisie.h"
#include "analyser/ui/dialogs/form_velo.h"
#include "analyser/ui/main_window/form_vna.h"
#include "platform/text/number_format.h"

namespace {

bool readNumber(const QString& text, const analyser::Variables& v, double& value) {
    long double parsed = 0;
    if (!analyser::readTypedNumber(text.toStdString(), v, parsed)) return false;
    value = static_cast<double>(parsed);
    return true;
}

QString numberText(double value, int precision, int decimals, const analyser::Variables& v) {
    return QString::fromStdString(platform::formatN(value, precision, decimals, analyser::numberLocaleFor(v)));
}

}  // namespace

void TFormVna::setCableStatus(const QColor& colour, const QString& text) {
    QPalette pal = EditLong->palette();
    pal.setColor(QPalette::Base, colour);
    EditLong->setPalette(pal);
    EditLong->setText(text);
}

// One sweep over the range edits, then the three passages of the phase through 90
// degrees: the first pass narrows the range around them, the second places the markers.
// A sweep that did not come back whole fails the measurement: its phases would be those
// of an earlier sweep.
bool TFormVna::autoMeasurePass(int pass) {
    pause(200);
    V.Idle = true;
    BpUneMesureClick();
    pause(50);
    if (!m_lastSweepGood) return false;
    const analyser::PhasePassages passages = analyser::findPhasePassages(V);
    for (int k = 0; k < passages.count; ++k) {
        const int entry = passages.entry[k];
        if (pass == 1 && k == 0) EditFrDebut->setText(numberText(V.FreqHz[entry] / 1000000 - 1, 8, 3, V));
        if (pass == 1 && k == 2) EditFrFin->setText(numberText(V.FreqHz[entry] / 1000000 + 1, 8, 3, V));
        setCableStatus(Qt::yellow, "???");
        if (pass == 2 && k == 0) V.M1Index = static_cast<uint16_t>(entry);
        if (pass == 2 && k == 2) V.M2Index = static_cast<uint16_t>(entry);
    }
    return passages.count == 3;
}

void TFormVna::BpMesureAutoClick() {
    if (V.ComNumber == 0) return;
    BpMesureAuto->setEnabled(false);
    BpCoefLong->setEnabled(false);
    setCableStatus(Qt::red, "???");
    EditFrDebut->setText("1");
    EditFrFin->setText("180");
    EditEchantillons->setText("500");
    TraceM1->setChecked(false);
    TraceM2->setChecked(false);

    const bool found = autoMeasurePass(1) && autoMeasurePass(2);
    BpMesureAuto->setEnabled(true);
    BpCoefLong->setEnabled(true);
    TraceM1->setChecked(true);
    TraceM2->setChecked(true);
    if (!found) {
        setCableStatus(Qt::red, "!!!");
        return;
    }
    V.M1Index = static_cast<uint16_t>(analyser::refineMarkerTo90(V, V.M1Index));
    V.M2Index = static_cast<uint16_t>(analyser::refineMarkerTo90(V, V.M2Index));
    QPalette pal = EditLong->palette();
    pal.setColor(QPalette::Base, Qt::green);
    EditLong->setPalette(pal);
    DrawGraph();   // writes the length
}

void TFormVna::EditVeloChange() {
    if (EditVelo->text().isEmpty()) return;
    double velocity = 0;
    if (!readNumber(EditVelo->text(), V, velocity)) return;
    V.Velocity = velocity;
    EditLong->setText(numberText(analyser::cableLengthMetres(V, V.Velocity), 18, 2, V));
}

void TFormVna::setVelocityFactorText(const std::string& text) { EditVelo->setText(QString::fromStdString(text)); }

bool TFormVna::applyKnownCableLength(const QString& lengthText) {
    EditLong->setText(lengthText);
    double length = 0;
    if (!readNumber(lengthText, V, length)) return false;
    EditVelo->setText(numberText(analyser::velocityFromLength(V, length), 18, 2, V));
    return true;
}

// Asks for the length through the entry dialog, whose OK computes the factor.
void TFormVna::BpCoefLongClick() {
    TFormSaisie& entry = m_windows.get<TFormSaisie>();
    entry.setCableLengthAction([this](const QString& text) { return applyKnownCableLength(text); });
    entry.Open(4, QString());
}

void TFormVna::BpListeVeloClick() { m_windows.get<TFormVelo>().show(); }

void TFormVna::BpCalculeClick() {
    TraceM1->setChecked(true);
    DrawGraph();
    TFormCalcule& calculator = m_windows.get<TFormCalcule>();
    calculator.show();
    calculator.raise();
}
