/*
 * Holds a test frequency and a trial coefficient, and sends the pair to the instrument whenever
 * one of them changes. FormShow opens the port and resets both values; EditFRcChange then alters
 * the frequency and trimBy the coefficient, and each ends in SendDdsTestFrequency. The trial stays
 * inside the window until BpOkClick copies it to V.DdsFactor. A port that fails to open ends the
 * dialog through BpCancelClick, and OK and Cancel both park the instrument.
 */
#include "analyser/ui/dialogs/form_dds.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyser/core/number_text.h"
#include "analyser/core/settings_file.h"
#include "analyser/core/sweep_engine.h"
#include "analyser/core/variables.h"
#include "analyser/ui/lang_text.h"
#include "analyser/ui/widgets/key_filters.h"
#include "analyser/ui/widgets/picture.h"
#include "analyser/ui/widgets/placed_widget.h"
#include "platform/text/number_format.h"

using analyser::LangSlot;
using analyser::ui::langText;
using analyser::ui::placed;

namespace {

// Button1..Button4 add these, Button5..Button8 take them away.
constexpr double kTrimSteps[4] = {0.001, 0.0001, 0.00001, 0.000001};

}  // namespace

TFormDDS::TFormDDS(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V), m_link(context.Link) {
    setObjectName("FormDDS");
    // Asking for a title bar without the close button hint leaves the window's own buttons as the
    // visible way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(560, 262);
    Image1 = placed<QLabel>(this, "Image1", 8, 8, 269, 202);
    Image1->setPixmap(analyser::ui::windowPicture("dds.jpg"));
    Image1->setScaledContents(true);

    LabelTitre = placed<QLabel>(this, "LabelTitre", 290, 8, 262, 20);
    LabelFreq = placed<QLabel>(this, "LabelFreq", 290, 40, 110, 20);
    EditFRc = placed<QLineEdit>(this, "EditFRc", 400, 38, 110, 22);
    EditFRc->setMaxLength(9);
    EditFRc->setText("10000000");
    new analyser::ui::KeyFilterHook(EditFRc, analyser::ui::KeyFilter::CtrlChiffre, &V.DecimalChar);
    placed<QLabel>(this, "LabelHz", 514, 40, 30, 20)->setText("Hz");
    LabelCorrection = placed<QLabel>(this, "LabelCorrection", 290, 80, 262, 20);

    const int buttonsLeft = 360, buttonWidth = 44;
    // Each column serves one step size, with plus above and minus below. For i = 3, Button4 and
    // Button8 stand at x = 360 + 3 * 44 = 492 and change the trial by 0.000001.
    for (int i = 0; i < 4; ++i) {
        QPushButton* plus = placed<QPushButton>(this, qPrintable(QString("Button%1").arg(i + 1)),
                                                buttonsLeft + i * buttonWidth, 104, buttonWidth - 2, 24);
        plus->setText("+");
        QPushButton* minus = placed<QPushButton>(this, qPrintable(QString("Button%1").arg(i + 5)),
                                                 buttonsLeft + i * buttonWidth, 164, buttonWidth - 2, 24);
        minus->setText("-");
        Buttons[i] = plus;
        Buttons[i + 4] = minus;
        // The index is captured by value, because the loop variable is gone by the time a button
        // is clicked.
        connect(plus, &QPushButton::clicked, this, [this, i] { trimBy(kTrimSteps[i]); });
        connect(minus, &QPushButton::clicked, this, [this, i] { trimBy(-kTrimSteps[i]); });
    }
    LabelCor = placed<QLabel>(this, "LabelCor", 290, 132, 262, 28);
    LabelCor->setAlignment(Qt::AlignCenter);
    QFont big = LabelCor->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    LabelCor->setFont(big);
    QPalette red = LabelCor->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LabelCor->setPalette(red);

    BpOk = placed<QPushButton>(this, "BpOk", 372, 224, 86, 28);
    BpCancel = placed<QPushButton>(this, "BpCancel", 464, 224, 86, 28);
    for (QLabel* label : {LabelTitre, LabelFreq, LabelCorrection}) label->setTextFormat(Qt::PlainText);

    connect(EditFRc, &QLineEdit::textChanged, this, &TFormDDS::EditFRcChange);
    connect(BpOk, &QPushButton::clicked, this, &TFormDDS::BpOkClick);
    connect(BpCancel, &QPushButton::clicked, this, &TFormDDS::BpCancelClick);
}

// The window must be visible before FormShow runs, since FormShow sends the test frequency only
// when it is. The order also lets a port failure hide the window again.
void TFormDDS::launch() {
    show();
    FormShow();
}

void TFormDDS::FormShow() {
    BpOk->setText(langText(V, LangSlot::Ok));
    BpCancel->setText(langText(V, LangSlot::Cancel));
    if (!m_link.OpenPort()) {
        BpCancelClick();
        return;
    }
    LabelTitre->setText(langText(V, LangSlot::DdsTitle));
    LabelFreq->setText(langText(V, LangSlot::DdsFrequency));
    LabelCorrection->setText(langText(V, LangSlot::DdsCorrection));
    // Both values are set before the edit's text, because a changed text calls EditFRcChange,
    // which sends at once. If the edit already reads 10000000 no signal comes, so the send at the
    // end is still needed.
    DdsTestFreqHz = 10000000;
    DdsTrialFactor = V.DdsFactor;
    EditFRc->setText("10000000");
    if (isVisible()) SendDdsTestFrequency();
}

// The word is computed with the trial coefficient: the output equals the test frequency
// exactly when the trial matches the instrument's clock.
void TFormDDS::SendDdsTestFrequency() {
    LabelCor->setText(QString::fromStdString(platform::formatN(DdsTrialFactor, 18, 6, analyser::numberLocaleFor(V))));
    // The port is asked for again at each send, so a failure during trimming also closes the
    // window.
    if (!m_link.OpenPort()) {
        BpCancelClick();
        return;
    }
    m_link.SetGeneratorFrequency(DdsTestFreqHz, DdsTrialFactor);
}

void TFormDDS::EditFRcChange() {
    // Text set while the window is hidden must not start the output.
    if (!isVisible()) return;
    long double typed = 0;
    const std::string entry = EditFRc->text().toStdString();
    // An entry that cannot be read as a number leaves the last frequency running.
    if (!analyser::readTypedNumber(entry, V, typed)) return;
    DdsTestFreqHz = static_cast<double>(typed);
    // Outside the hardware's range the output falls back to 10 MHz; the edit keeps its text.
    if (DdsTestFreqHz < V.FMinHz || DdsTestFreqHz > V.FMaxHz) DdsTestFreqHz = 10000000;
    SendDdsTestFrequency();
}

// Steps add up on the trial alone: from 5.000000, Button2 gives 5.000100 and Button6 brings it
// back to 5.000000.
void TFormDDS::trimBy(double step) {
    DdsTrialFactor += step;
    SendDdsTestFrequency();
}

void TFormDDS::BpOkClick() {
    // The coefficient goes into V first, since the settings writer is handed V. The instrument is
    // parked even if the write then fails; a further trim or a new valid frequency starts the
    // output again.
    V.DdsFactor = DdsTrialFactor;
    m_link.ParkInstrument();
    // A failed write has been reported; the window stays open, so that OK can be tried
    // again or Cancel pressed.
    if (!analyser::writeDdsFactorSetting(V)) return;
    hide();
}

// This is the common exit for the Cancel button, reject and a failed port; V.DdsFactor is not
// touched.
void TFormDDS::BpCancelClick() {
    m_link.ParkInstrument();
    hide();
}

// Esc takes the same way out as Cancel, so the instrument is parked then too. A hidden dialog
// ignores the call.
void TFormDDS::reject() {
    if (isVisible()) BpCancelClick();
}
