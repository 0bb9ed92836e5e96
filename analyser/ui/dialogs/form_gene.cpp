/*
 * Sets the instrument's output frequency digit by digit. FormShow opens the port and starts at 10
 * MHz, stepDigit adds or subtracts a power of ten, and both finish in UpdateGeneratorFrequency,
 * which limits the value, shows it and sends it. GeneratorFreqHz is the frequency at the output,
 * after any multiplication by the extender. The Close button, reject and a failed port all leave
 * through BpFermerClick.
 */
#include "analyser/ui/dialogs/form_gene.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cmath>

#include "analyser/core/sweep_engine.h"
#include "analyser/core/variables.h"
#include "analyser/ui/lang_text.h"
#include "analyser/ui/main_window_actions.h"
#include "analyser/ui/widgets/placed_widget.h"

using analyser::LangSlot;
using analyser::ui::langText;
using analyser::ui::placed;

namespace {

// An index into the tables below is also the power of ten of its digit. The count must match the
// arrays of ten in the class.
constexpr int kDigits = 10;
// Object names of the digit labels and buttons, from the 1 Hz digit up to the GHz digit.
constexpr const char* kLabelNames[kDigits] = {"Label9", "Label8", "Label7", "Label6", "Label5",
                                              "Label4", "Label3", "Label2", "Label1", "Label10"};
constexpr const char* kPlusNames[kDigits] = {"Button9", "Button8", "Button7", "Button6", "Button5",
                                             "Button4", "Button3", "Button2", "Button1", "Button19"};
constexpr const char* kMinusNames[kDigits] = {"Button18", "Button17", "Button16", "Button15", "Button14",
                                              "Button13", "Button12", "Button11", "Button10", "Button20"};

}  // namespace

TFormGene::TFormGene(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V), m_link(context.Link) {
    setObjectName("FormGene");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    constexpr int digitWidth = 30, gap = 10, left = 12, top = 40;
    setFixedSize(left * 2 + kDigits * digitWidth + 2 * gap + 40, 190);
    LabelTitre = placed<QLabel>(this, "LabelTitre", left, 8, 300, 22);
    LabelTitre->setTextFormat(Qt::PlainText);
    // The GHz digit and its two buttons sit in a panel of their own, so that FormShow can show or
    // hide them together.
    PanelG = placed<QWidget>(this, "PanelG", left, top, digitWidth, 100);

    QFont digitFont = font();
    digitFont.setPointSize(digitFont.pointSize() + 8);
    digitFont.setBold(true);
    int x = left;
    for (int column = kDigits - 1; column >= 0; --column) {   // GHz digit first
        // A small gap after the MHz digit and after the kHz digit.
        QWidget* parent = column == 9 ? PanelG : this;
        // Positions inside PanelG count from the panel's corner, which already stands at (left,
        // top); hence 0, 0 for the GHz column.
        const int cx = column == 9 ? 0 : x;
        const int cy = column == 9 ? 0 : top;
        PlusButtons[column] = placed<QPushButton>(parent, kPlusNames[column], cx, cy, digitWidth - 2, 26);
        PlusButtons[column]->setText("+");
        DigitLabels[column] = placed<QLabel>(parent, kLabelNames[column], cx, cy + 28, digitWidth - 2, 40);
        DigitLabels[column]->setAlignment(Qt::AlignCenter);
        DigitLabels[column]->setFont(digitFont);
        MinusButtons[column] = placed<QPushButton>(parent, kMinusNames[column], cx, cy + 70, digitWidth - 2, 26);
        MinusButtons[column]->setText("-");
        connect(PlusButtons[column], &QPushButton::clicked, this, [this, column] { stepDigit(column, +1); });
        connect(MinusButtons[column], &QPushButton::clicked, this, [this, column] { stepDigit(column, -1); });
        // The step is taken for the GHz column too, so the others keep their places when the panel
        // is hidden. Column 9 stands at 12, column 8 at 42, and column 5 at 142 after the first
        // gap.
        x += digitWidth;
        if (column == 6 || column == 3) x += gap;
    }
    placed<QLabel>(this, "LabelHz", x + 4, top + 36, 30, 24)->setText("Hz");
    BpFermer = placed<QPushButton>(this, "BpFermer", width() - 100, 152, 88, 28);
    connect(BpFermer, &QPushButton::clicked, this, &TFormGene::BpFermerClick);
}

// Showing comes first, so that a port failure in FormShow can hide the window; the other way round
// it would appear after it had been ended.
void TFormGene::launch() {
    show();
    FormShow();
}

void TFormGene::FormShow() {
    if (!m_link.OpenPort()) {
        BpFermerClick();
        return;
    }
    BpFermer->setText(langText(V, LangSlot::GeneratorClose));
    LabelTitre->setText(langText(V, LangSlot::GeneratorTitle));
    PanelG->setVisible(V.Multiplier > 4);
    GeneratorFreqHz = 10000000;
    UpdateGeneratorFrequency();
}

// The limits of the DDS are scaled by the multiplier, because the value shown is the output's.
// With a multiplier of 4, 100 MHz on the digits is sent as 25 MHz.
void TFormGene::UpdateGeneratorFrequency() {
    const double low = static_cast<double>(V.FMinHz) * V.Multiplier;
    const double high = static_cast<double>(V.FMaxHz) * V.Multiplier;
    if (GeneratorFreqHz < low) GeneratorFreqHz = low;
    if (GeneratorFreqHz > high) GeneratorFreqHz = high;

    // The leading zeros guarantee a character for each column. For 10000000 the string has 20
    // characters, and column 7 reads index 20 - 1 - 7 = 12, the 1.
    const std::string digits = "000000000000" + std::to_string(static_cast<long long>(GeneratorFreqHz));
    for (int column = 0; column < kDigits; ++column)
        DigitLabels[column]->setText(QString(QChar(digits[digits.size() - 1 - column])));

    // With the extender the DDS runs at the shown frequency divided by its factor.
    m_link.SetGeneratorFrequency(GeneratorFreqHz / V.Multiplier, V.DdsFactor);
}

// The whole number is changed, not one digit, so carries and borrows come by themselves: minus on
// the MHz digit turns 10000000 into 9000000. A step past a limit stops at the limit.
void TFormGene::stepDigit(int digit, int direction) {
    GeneratorFreqHz += direction * std::pow(10.0, digit);
    UpdateGeneratorFrequency();
}

void TFormGene::BpFermerClick() {
    // Parking needs the link, so it comes before the port is closed.
    m_link.ParkInstrument();
    m_link.ClosePort();
    hide();
    m_main.returnToAntennaMode();
}

// Esc has to park the instrument and reset the main window's mode as well, so it goes through the
// Close handler. The test keeps a hidden dialog from doing this again.
void TFormGene::reject() {
    if (isVisible()) BpFermerClick();
}
