#pragma once
// TFormDDS: trimming the DDS clock coefficient. The instrument puts out a test frequency
// computed with a trial coefficient; the user trims the trial with eight buttons until a
// counter reads the test frequency, and OK makes it the coefficient of every sweep.
#include <array>

#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormDDS : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    explicit TFormDDS(const analyser::ui::AnalyserContext& context);

    // Shows the dialog and runs FormShow, which may end it at once when the port fails.
    void launch();

    void FormShow();
    void SendDdsTestFrequency();
    void EditFRcChange();
    void trimBy(double step);          // Button1..Button8
    void BpOkClick();
    void BpCancelClick();

    QLabel* LabelTitre = nullptr;
    QLabel* LabelFreq = nullptr;
    QLineEdit* EditFRc = nullptr;
    QLabel* LabelCorrection = nullptr;
    QLabel* LabelCor = nullptr;
    QLabel* Image1 = nullptr;
    std::array<QPushButton*, 8> Buttons{};   // Button1..Button8: +0.001 .. +0.000001, then the minus ones
    QPushButton* BpOk = nullptr;
    QPushButton* BpCancel = nullptr;

    double DdsTestFreqHz = 10000000;
    double DdsTrialFactor = 0;

public slots:
    void reject() override;   // Esc and the window system's close

private:
    analyser::Variables& V;
    analyser::InstrumentLink& m_link;
};
