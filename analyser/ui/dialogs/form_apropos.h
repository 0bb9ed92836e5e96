/*
 * Declares a dialog whose texts and link handling are set up in its constructor and renewed by
 * FormShow, with its child widgets public.
 */
#pragma once
// TFormApropos: what the program is, its version and its maker's web address.
#include <QUrl>

#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QLabel;
class QPushButton;

class TFormApropos : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    // Both the label's text and the address opened are made from this constant.
    static constexpr const char* kWebAddress = "https://dizuvoz.example.org";

    explicit TFormApropos(const analyser::ui::AnalyserContext& context);

    void FormShow();
    void LabelhttpClick();
    void BpOkClick();

    QLabel* ProgramIcon = nullptr;
    QLabel* LabelNom = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* Label01 = nullptr;
    QLabel* Label02 = nullptr;
    QLabel* Label03 = nullptr;
    QLabel* Labelhttp = nullptr;
    QPushButton* BpOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A reference, so the variables must outlive the dialog.
    analyser::Variables& V;
    // May be empty; LabelhttpClick tests it before calling.
    std::function<void(const QUrl&)> m_openUrl;
};
