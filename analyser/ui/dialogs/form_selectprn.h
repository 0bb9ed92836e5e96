#pragma once
// TFormSelectPRN: the choice of a printer before the graph is printed. Each showing lists
// the printers the system has now, with the one last printed on (else the system's
// default) selected; OK prints on the chosen one. Without any printer, OK and the main
// window's print command are disabled.
#include <QString>

#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace analyser {
struct Variables;
}

class TFormSelectPRN : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    explicit TFormSelectPRN(const analyser::ui::AnalyserContext& context);

    void FormShow();
    void BpOKClick();
    void BpCancelClick();

    QLabel* LabelTitre = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* BpOK = nullptr;
    QPushButton* BpCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    analyser::Variables& V;
    QString m_currentPrinter;   // the printer of the last print; empty: the system's default
};
