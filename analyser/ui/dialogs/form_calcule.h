#pragma once
// TFormCalcule: the L/C calculator, a small tool window that stays above the others and
// leaves the main window enabled. It takes marker 1's frequency as a resonance and gives
// the capacitance for a known inductance, or the inductance for a known capacitance;
// three buttons first move marker 1 to the lowest SWR, the highest or the lowest loss.
#include <QWidget>

#include "analyser/ui/analyser_context.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormCalcule : public QWidget {
    Q_OBJECT
public:
    explicit TFormCalcule(const analyser::ui::AnalyserContext& context);

    void FormShow();
    void BpEgaleClick();
    void BpM1SwrClick();
    void BpM1dBMaxClick();
    void BpM1dBminClick();
    // The marker-1 frequency line; the main window's graph pass writes it too.
    void setFrequencyLabel(const QString& text);

    QLabel* LabelFrM1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditLCconnus = nullptr;
    QComboBox* ComboBoxLC = nullptr;
    QPushButton* BpEgale = nullptr;
    QLineEdit* EditLcResult = nullptr;
    QPushButton* BpM1Swr = nullptr;
    QPushButton* BpM1dBMax = nullptr;
    QPushButton* BpM1dBmin = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshFrequencyLabel();
    void moveMarker1(int index);

    analyser::Variables& V;
    analyser::ui::MainWindowActions& m_main;
};
