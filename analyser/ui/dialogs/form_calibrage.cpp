#include "analyser/ui/dialogs/form_calibrage.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyser/core/calibration.h"
#include "analyser/core/calibration_file.h"
#include "analyser/core/sweep_engine.h"
#include "analyser/core/variables.h"
#include "analyser/ui/lang_text.h"
#include "analyser/ui/widgets/picture.h"

using analyser::LangSlot;
using analyser::ui::langText;

namespace {

QLabel* plainLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);   // language files are outside input
    return label;
}

// A picture of its own size, also when it cannot be shown, so the window keeps its shape.
QLabel* picture(const char* name, const QString& file, QSize size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(size);
    label->setPixmap(analyser::ui::windowPicture(file));
    return label;
}

QPushButton* button(const char* name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

TFormCalibrage::TFormCalibrage(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V), m_link(context.Link), m_clock(context.Clock) {
    setObjectName("FormCalibrage");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    LabelCalibre = plainLabel("LabelCalibre", this);
    QFont title = LabelCalibre->font();
    title.setBold(true);
    LabelCalibre->setFont(title);
    LabelFaire = plainLabel("LabelFaire", this);
    LabelFaireB = plainLabel("LabelFaireB", this);
    ImageTra = picture("ImageTra", "calibration_transmission.jpg", {319, 139}, this);
    ImageRef = picture("ImageRef", "calibration_reflection.jpg", {318, 139}, this);
    BpVnaOk1 = button("BpVnaOk1", this);
    BpVnaOk2 = button("BpVnaOk2", this);
    BpVnaOk3 = button("BpVnaOk3", this);
    BpCancel = button("BpCancel", this);

    // The two pictures lie in one place, and so do the three OK buttons: one of each shows.
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(ImageTra);
    pictures->addWidget(ImageRef);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BpVnaOk1);
    buttons->addWidget(BpVnaOk2);
    buttons->addWidget(BpVnaOk3);
    buttons->addWidget(BpCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);   // fits every caption, in any language
    layout->addWidget(LabelCalibre);
    layout->addLayout(pictures);
    layout->addWidget(LabelFaire);
    layout->addWidget(LabelFaireB);
    layout->addLayout(buttons);

    connect(BpVnaOk1, &QPushButton::clicked, this, &TFormCalibrage::BpVnaOk1Click);
    connect(BpVnaOk2, &QPushButton::clicked, this, &TFormCalibrage::BpVnaOk2Click);
    connect(BpVnaOk3, &QPushButton::clicked, this, &TFormCalibrage::BpVnaOk3Click);
    connect(BpCancel, &QPushButton::clicked, this, &TFormCalibrage::BpCancelClick);
}

// The texts first, so that the window takes its size before the base centres it.
void TFormCalibrage::showEvent(QShowEvent* event) {
    FormShow();
    layout()->activate();
    ModelessDialog::showEvent(event);
}

void TFormCalibrage::FormShow() {
    m_main.extenderOff();   // calibration tables cover the hardware's own range
    setWindowTitle("Divo dizuVOZ");
    for (QPushButton* ok : {BpVnaOk1, BpVnaOk2, BpVnaOk3}) {
        ok->setText(langText(V, LangSlot::Ok));
        ok->setVisible(false);
        ok->setEnabled(true);
    }
    BpCancel->setText(langText(V, LangSlot::Cancel));
    BpCancel->setEnabled(true);
    const bool transmission = V.InputMode == 1;
    ImageTra->setVisible(transmission);
    ImageRef->setVisible(!transmission);
    BpVnaOk1->setVisible(transmission);
    BpVnaOk2->setVisible(!transmission);
    LabelCalibre->setText(
        langText(V, transmission ? LangSlot::CalibrateTransmissionTitle : LangSlot::CalibrateReflectionTitle));
    LabelFaire->setText(
        langText(V, transmission ? LangSlot::CalibrateTransmissionConnect : LangSlot::CalibrateReflectionDisconnect));
    LabelFaireB->setText(langText(V, LangSlot::CalibrateClickOk));
    // Enter measures the step at every opening, whichever button ended the last one: the
    // save's, hidden here, or Cancel.
    (transmission ? BpVnaOk1 : BpVnaOk2)->setFocus(Qt::OtherFocusReason);
}

void TFormCalibrage::showStepDone() {
    LabelCalibre->setText(langText(V, LangSlot::CalibrateDoneTitle));
    LabelFaire->setText(QString());
    LabelFaireB->setText(langText(V, LangSlot::CalibrateDoneClickOk));
    BpVnaOk3->setVisible(true);
    BpVnaOk3->setFocus();
    layout()->activate();
}

void TFormCalibrage::runStep(QPushButton* ok, analyser::CalibrationPath path) {
    ok->setEnabled(false);
    if (!analyser::runCalibrationStep(V, m_link, m_clock, path)) {
        endAsCancel();
        return;
    }
    ok->setEnabled(true);
    ok->setVisible(false);
    showStepDone();
}

// The port is left open and Cancel stays off, so that the save is the only way on.
void TFormCalibrage::BpVnaOk1Click() {
    BpCancel->setEnabled(false);
    runStep(BpVnaOk1, analyser::CalibrationPath::Transmission);
}

void TFormCalibrage::BpVnaOk2Click() { runStep(BpVnaOk2, analyser::CalibrationPath::Reflection); }

// A failed save has been reported (the earlier file is unchanged): OK stays for another
// try, and Cancel is offered even after the transmission step.
void TFormCalibrage::BpVnaOk3Click() {
    if (!analyser::saveCalibration(V)) {
        BpCancel->setEnabled(true);
        return;
    }
    hide();
}

void TFormCalibrage::BpCancelClick() { endAsCancel(); }

void TFormCalibrage::endAsCancel() {
    m_link.ClosePort();
    hide();   // enables the main window
}

void TFormCalibrage::reject() {
    if (BpCancel->isVisible() && BpCancel->isEnabled()) BpCancelClick();
}

void TFormCalibrage::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}
