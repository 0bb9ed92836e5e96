/*
 * Computes the missing half of a resonant L/C pair from a typed value and the frequency of marker
 * 1. BpEgaleClick reads the value, has the partner calculated and writes it with its unit. The
 * three marker buttons find a point of the sweep and pass its index to moveMarker1, which moves
 * the marker through the main window and then renews the frequency line. That line is built from
 * V, so it has to be refreshed after the marker moves. Each showing goes through FormShow, which
 * clears the old result and places the window.
 */
#include "analyser/ui/dialogs/form_calcule.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

#include "analyser/core/lc_calculator.h"
#include "analyser/core/number_text.h"
#include "analyser/core/variables.h"
#include "analyser/render/graph_readouts.h"
#include "analyser/ui/main_window_actions.h"
#include "analyser/ui/on_screen.h"
#include "analyser/ui/widgets/key_filters.h"
#include "analyser/ui/widgets/placed_widget.h"
#include "analyser/ui/widgets/text_box_width.h"
#include "platform/dialogs/message_hook.h"
#include "platform/text/number_format.h"

using analyser::ui::boxWidthFor;
using analyser::ui::KeyFilter;
using analyser::ui::KeyFilterHook;
using analyser::ui::moveOntoScreenOf;
using analyser::ui::placed;
using analyser::ui::widestDigits;

// Without a parent this is a top-level window, which no other widget deletes: whoever creates it
// owns it.
TFormCalcule::TFormCalcule(const analyser::ui::AnalyserContext& context)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), V(context.V), m_main(context.Main) {
    setObjectName("FormCalcule");
    setWindowTitle(" Divo dizuVOZ");
    LabelFrM1 = placed<QLabel>(this, "LabelFrM1", 8, 4, 290, 18);
    LabelFrM1->setTextFormat(Qt::PlainText);
    Label2 = placed<QLabel>(this, "Label2", 8, 31, 22, 18);
    Label2->setText("L :");
    EditLCconnus = placed<QLineEdit>(this, "EditLCconnus", 32, 28, 56, 24);
    EditLCconnus->setMaxLength(5);
    EditLCconnus->setText("15");
    ComboBoxLC = placed<QComboBox>(this, "ComboBoxLC", 92, 28, 60, 24);
    // The order matters: FormShow selects index 0 and BpEgaleClick takes index 0 to mean a known
    // inductance.
    ComboBoxLC->addItems({QString::fromUtf8("µH"), "pF"});
    BpEgale = placed<QPushButton>(this, "BpEgale", 156, 28, 28, 24);
    BpEgale->setText("=");
    EditLcResult = placed<QLineEdit>(this, "EditLcResult", 188, 28, 110, 24);
    new KeyFilterHook(EditLcResult, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    // The result shows whole whatever the known value: eighteen digits before the point,
    // or beyond them the scientific form with a three-digit exponent (a known value typed
    // with an exponent, "1E-99", takes it that far).
    const QFontMetricsF metrics(EditLcResult->font());
    const platform::NumberLocale loc = analyser::numberLocaleFor(V);
    const std::string widest[] = {platform::formatN(999999999999999999.0L, 18, 2, loc),
                                  platform::formatN(1.23456789012345678e300L, 18, 2, loc)};
    // The starting width is a minimum; the four combinations of number and unit can only widen it.
    int resultWidth = 110;
    for (const std::string& digits : widest)
        for (const char* unit : {" pF", " µH"})
            resultWidth = std::max(resultWidth, boxWidthFor(*EditLcResult, widestDigits(digits + unit, metrics), 24));
    EditLcResult->setGeometry(188, 28, resultWidth, 24);
    // A little above the 284 x 105 of old: the captions and the result need it.
    setFixedSize(188 + resultWidth + 8, 108);
    LabelFrM1->resize(width() - 16, LabelFrM1->height());

    BpM1Swr = placed<QPushButton>(this, "BpM1Swr", 0, 0, 0, 0);
    BpM1Swr->setText("M1 = Swr Mini");
    BpM1dBMax = placed<QPushButton>(this, "BpM1dBMax", 0, 0, 0, 0);
    BpM1dBMax->setText("M1 = dB Maxi");
    BpM1dBmin = placed<QPushButton>(this, "BpM1dBmin", 0, 0, 0, 0);
    BpM1dBmin->setText("M1 = dB Mini");
    // Three equal buttons with four gaps of 3 pixels. For a result box of 110 the window is 306
    // wide, so each button gets (306 - 12) / 3 = 98 and they start at 3, 104 and 205.
    const int buttonWidth = (width() - 4 * 3) / 3;
    int x = 3;
    for (QPushButton* b : {BpM1Swr, BpM1dBMax, BpM1dBmin}) {
        b->setGeometry(x, 62, buttonWidth, 36);
        x += buttonWidth + 3;
    }

    // A push button that has the focus takes Enter; the window has no default button, so
    // Enter elsewhere presses nothing.
    for (QPushButton* b : {BpEgale, BpM1Swr, BpM1dBMax, BpM1dBmin}) b->setAutoDefault(true);

    connect(BpEgale, &QPushButton::clicked, this, &TFormCalcule::BpEgaleClick);
    connect(BpM1Swr, &QPushButton::clicked, this, &TFormCalcule::BpM1SwrClick);
    connect(BpM1dBMax, &QPushButton::clicked, this, &TFormCalcule::BpM1dBMaxClick);
    connect(BpM1dBmin, &QPushButton::clicked, this, &TFormCalcule::BpM1dBminClick);
}

void TFormCalcule::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window merely restored by the system keeps its result and its position.
    if (!event->spontaneous()) FormShow();
}

// Beside the right edge of the main window, 150 pixels below its top.
void TFormCalcule::FormShow() {
    EditLcResult->clear();
    refreshFrequencyLabel();
    // SWR is derived from reflection, so this search is off in transmission mode. The mode is read
    // at each showing, not while the window stays open.
    BpM1Swr->setEnabled(!V.TransmissionMode);
    ComboBoxLC->setCurrentIndex(0);
    // Without a main window to measure from, the window stays where it is.
    if (const QWidget* owner = m_main.mainWindow()) {
        const QRect main = owner->frameGeometry();
        // The right edges end up 15 pixels apart: a main window at 100, 1200 wide, and a frame of
        // 312 here give 100 + 1200 - 312 - 15 = 973.
        moveOntoScreenOf(*this, {main.left() + main.width() - frameGeometry().width() - 15, main.top() + 150}, *owner);
    }
}

void TFormCalcule::setFrequencyLabel(const QString& text) { LabelFrM1->setText(text); }

void TFormCalcule::refreshFrequencyLabel() {
    setFrequencyLabel(QString::fromStdString(analyser::calculatorLabelText(V)));
}

void TFormCalcule::BpEgaleClick() {
    // An emptied box falls back to the constructor's starting value.
    if (EditLCconnus->text().isEmpty()) EditLCconnus->setText("15");
    refreshFrequencyLabel();
    const double freqMHz = V.FreqHz[V.M1Index] / 1000000;
    const std::string known = EditLCconnus->text().toStdString();
    long double value = 0;
    // Text that cannot be read as a number ends the calculation here, and the result box keeps
    // what it showed.
    if (!analyser::readTypedNumber(known, V, value)) return;
    double result = 0;
    if (!analyser::resonantPartner(static_cast<double>(value), freqMHz, result)) {
        platform::showMessage(platform::MessageKind::Error,
                              "Floating point division by zero: the known value and the frequency of M1 "
                              "must not be 0");
        return;
    }
    // In µH, pF and MHz, L x C is about 25330 / f², whichever of the two is known, so the same
    // calculation serves both and only the unit differs. At 10 MHz the product is about 253.3: a
    // known 15 µH gives 16.89 pF, and a known 15 pF gives 16.89 µH.
    const bool knownIsInductance = ComboBoxLC->currentIndex() == 0;
    const std::string unit = knownIsInductance ? " pF" : " µH";
    EditLcResult->setText(
        QString::fromStdString(platform::formatN(result, 18, 2, analyser::numberLocaleFor(V)) + unit));
    EditLcResult->setCursorPosition(0);   // a result wider still shows its leading digits
}

// The result is not recalculated here; it stays as it was until "=" is pressed.
void TFormCalcule::moveMarker1(int index) {
    m_main.setMarkers(index, V.M2Index);   // redraws
    refreshFrequencyLabel();
}

void TFormCalcule::BpM1SwrClick() { moveMarker1(analyser::lowestSwrPoint(V)); }
void TFormCalcule::BpM1dBMaxClick() { moveMarker1(analyser::highestLossPoint(V)); }
void TFormCalcule::BpM1dBminClick() { moveMarker1(analyser::lowestLossPoint(V)); }
