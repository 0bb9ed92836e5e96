#pragma once
// TFormCalibrage: one calibration step per opening. InputMode 1 measures the
// transmission table (DUT joined to DET), 2 the reflection table (nothing connected);
// after the step, OK saves both tables to the calibration file.
//
// The window has no close box and leaves only through its buttons. A step that fails
// (the port or the sweep; the link has said why) ends the dialog as Cancel does and
// leaves the record as it was. A save that fails keeps the dialog open on its OK button
// and enables Cancel, so the user can always get back to the main window.
#include "analyser/core/calibration.h"
#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QLabel;
class QPushButton;

class TFormCalibrage : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    explicit TFormCalibrage(const analyser::ui::AnalyserContext& context);

    void FormShow();
    void BpVnaOk1Click();   // transmission step
    void BpVnaOk2Click();   // reflection step
    void BpVnaOk3Click();   // save
    void BpCancelClick();

    QLabel* LabelCalibre = nullptr;
    QLabel* LabelFaire = nullptr;
    QLabel* LabelFaireB = nullptr;
    QLabel* ImageTra = nullptr;   // 319 x 139: a short cable joins DUT and DET
    QLabel* ImageRef = nullptr;   // 318 x 139: both connectors free
    QPushButton* BpVnaOk1 = nullptr;
    QPushButton* BpVnaOk2 = nullptr;
    QPushButton* BpVnaOk3 = nullptr;
    QPushButton* BpCancel = nullptr;

public slots:
    void reject() override;   // Escape: as Cancel, while Cancel is offered

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runStep(QPushButton* ok, analyser::CalibrationPath path);
    void showStepDone();
    void endAsCancel();

    analyser::Variables& V;
    analyser::InstrumentLink& m_link;
    analyser::LinkClock& m_clock;
};
