#pragma once
// TFormGene: the instrument as a signal generator. Ten digits with a + and a - button
// each; every change is sent at once. Closing parks the instrument and returns the main
// window to the Antenna mode.
#include <array>

#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QLabel;
class QPushButton;
class QWidget;

class TFormGene : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    explicit TFormGene(const analyser::ui::AnalyserContext& context);

    // Shows the dialog and runs FormShow, which may end it at once when the port fails.
    void launch();

    void FormShow();
    void UpdateGeneratorFrequency();
    void stepDigit(int digit, int direction);   // digit 0 = 1 Hz .. 9 = 1 GHz; direction +1 / -1
    void BpFermerClick();

    QLabel* LabelTitre = nullptr;
    // Digit labels from 1 Hz (Label9) up to 1 GHz (Label10), and their buttons.
    std::array<QLabel*, 10> DigitLabels{};
    std::array<QPushButton*, 10> PlusButtons{};
    std::array<QPushButton*, 10> MinusButtons{};
    QWidget* PanelG = nullptr;
    QPushButton* BpFermer = nullptr;

    double GeneratorFreqHz = 10000000;   // Hz, whole

public slots:
    void reject() override;   // Esc and the window system's close

private:
    analyser::Variables& V;
    analyser::InstrumentLink& m_link;
};
