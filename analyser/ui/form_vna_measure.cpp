// Measuring: one sweep, continuous sweeping, the loop timer and the keyboard shortcuts.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "analyser/core/compute_measures.h"
#include "analyser/core/message_hook.h"
#include "form_vna.h"
#include "form_vna_view.h"
#include "led.h"

using analyser::MessageKind;
using analyser::showMessage;

namespace analyser::ui {

void FormVnaView::setLed(bool on) { m_form.Led->SetStatus(on); }

void FormVnaView::setProgressText(const std::string& text) {
    m_form.LabelCOM->setText(QString::fromStdString(text));
}

void FormVnaView::setStepText(const std::string& text) {
    m_form.LabelSteps->setText(QString::fromStdString(text));
}

void FormVnaView::sweepTimedOut() {
    m_form.setLoopIdleLook(true);
    m_form.TimerBoucle->stop();
}

bool FormVnaView::stepBugCompensation() const { return m_form.Compenserlebugdufirmware->isChecked(); }

}  // namespace analyser::ui

// Idle look: the retry picture. The caption is the toolkit's "&Retenter" until the
// program sets its own right after (a time-out leaves the toolkit's caption).
void TFormVna::setLoopIdleLook(bool retryCaption) {
    BpMesureBoucle->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    if (retryCaption) BpMesureBoucle->setText("&Retenter");
    m_loopRunningLook = false;
}

// Running look: the cancel picture; Esc presses the button.
void TFormVna::setLoopRunningLook() {
    BpMesureBoucle->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BpMesureBoucle->setText("Annuler");
    m_loopRunningLook = true;
}

void TFormVna::setMeasureInputsEnabled(bool enabled, bool samplesToo) {
    EditFrDebut->setEnabled(enabled);
    EditFrFin->setEnabled(enabled);
    EditCalageRl->setEnabled(enabled);
    BpUneMesure->setEnabled(enabled);
    if (samplesToo) EditEchantillons->setEnabled(enabled);
    else BpMesureBoucle->setEnabled(enabled);
}

void TFormVna::pause(int ms) { m_clock->pause(std::chrono::milliseconds(ms)); }

void TFormVna::afterGoodSweep() {
    analyser::ComputeMeasures(V);
    DrawGraph();
}

void TFormVna::BpUneMesureClick() {
    if (V.HardwareText.empty() || V.ComNumber == 0 || !m_link) return;
    m_link->OpenPort();
    pause(100);
    if (!V.ComOpen) return;
    setWindowCaption(modeCaptionLine());
    EditFrDebut->setEnabled(false);
    EditFrFin->setEnabled(false);
    BpMesureBoucle->setEnabled(false);
    EditCalageRl->setEnabled(false);
    BpUneMesure->setEnabled(false);
    V.Idle = true;
    if (!ValidateSweepInputs()) m_link->ClosePort();  // reported; no sweep on a bad range
    else if (m_link->Sweep(V.Samples, V.TransmissionMode, V.FStartHz, V.FEndHz)) {
        m_link->ParkInstrument();
        afterGoodSweep();
    }
    EditFrDebut->setEnabled(true);
    EditFrFin->setEnabled(true);
    BpMesureBoucle->setEnabled(true);
    EditCalageRl->setEnabled(true);
    BpUneMesure->setEnabled(true);
}

// The loop ends as after a stop, without parking.
void TFormVna::loopBackToIdle() {
    V.Idle = true;
    TimerBoucle->stop();
    setLoopIdleLook(false);
    BpMesureBoucle->setText(QString::fromStdString(V.LangText[4].str()));
    setMeasureInputsEnabled(true, true);
}

void TFormVna::BpMesureBoucleClick() {
    if (V.HardwareText.empty() || V.ComNumber == 0 || !m_link) return;
    // With the port selected, opening fails only on a serial-layer error, which has been
    // reported and ends this handler before anything changes.
    if (!V.ComOpen && !m_link->OpenPort() && V.ComSelected) return;
    V.Idle = !V.Idle;
    setWindowCaption(modeCaptionLine());

    if (!V.Idle) {
        if (V.ComSelected) m_link->OpenPort();
        pause(100);
        if (!V.ComOpen) {
            // The port did not open: the loop never ran, so the button keeps its idle
            // look and the timer stays off.
            loopBackToIdle();
            setWindowCaption(modeCaptionLine());
            return;
        }
        setLoopRunningLook();
        BpMesureBoucle->setText(QString::fromStdString(V.LangText[5].str()));
        setMeasureInputsEnabled(false, true);
        setWindowCaption(modeCaptionLine() + " = " + V.LangText[4].str() + "....");
        if (!ValidateSweepInputs()) {
            m_link->ClosePort();  // reported; the loop does not start on a bad range
            loopBackToIdle();
            setWindowCaption(modeCaptionLine());
        } else if (m_link->Sweep(V.Samples, V.TransmissionMode, V.FStartHz, V.FEndHz)) {
            afterGoodSweep();
            TimerBoucle->start();
        } else {
            loopBackToIdle();
            setWindowCaption(modeCaptionLine());
        }
        return;
    }

    TimerBoucle->stop();
    m_link->ParkInstrument();
    m_link->ClosePort();
    setLoopIdleLook(false);
    BpMesureBoucle->setText(QString::fromStdString(V.LangText[4].str()));
    setMeasureInputsEnabled(true, true);
    setWindowCaption(" Divo dizuVOZ -Mode : " + V.ModeCaption + " " + V.HardwareText);
}

void TFormVna::TimerBoucleTimer() {
    bool good = false;
    if (V.ComOpen && m_link) {
        TimerBoucle->stop();
        good = m_link->Sweep(V.Samples, V.TransmissionMode, V.FStartHz, V.FEndHz);
        if (good) afterGoodSweep();
    }
    if (good) {
        TimerBoucle->start();
        return;
    }
    TimerBoucle->stop();
    V.Idle = true;
    setLoopIdleLook(false);
    BpMesureBoucle->setText(QString::fromStdString(V.LangText[4].str()));
    setMeasureInputsEnabled(true, true);
    V.ComSelected = false;
    if (m_link) m_link->ClosePort();
    showMessage(MessageKind::Error, "Error Read Data to comport ! (10).");
}

void TFormVna::FormShortCut(int key) {
    const bool active = isActiveWindow() || QApplication::activeWindow() == nullptr;
    if (key == Qt::Key_Escape) {
        if (m_loopRunningLook) BpMesureBoucle->click();
    } else if (key == Qt::Key_F12) {
        if (active && BpUneMesure->isEnabled() &&
            BpMesureBoucle->text() == QString::fromStdString(V.LangText[4].str()))
            BpMesureBoucle->click();
    } else if (key == Qt::Key_Space) {
        if (active && BpUneMesure->isEnabled()) BpUneMesure->click();
    }
}

bool TFormVna::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) m_keySeen = nullptr;
    if (event->type() != QEvent::KeyPress || m_secondCopy) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || !isEnabled()) return false;
    // Once per key press: at its first receiver, not again as it propagates to the
    // parents (the same event object; the key's release comes in between two presses).
    if (event == m_keySeen) return false;
    m_keySeen = event;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() && key->key() != Qt::Key_Space) return false;
    // Enter presses the default button (unless a push button has the focus itself).
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton*>(w) && BpUneMesure->isEnabled()) {
        BpUneMesure->click();
        return true;
    }
    FormShortCut(key->key());
    // Space on the focused single-sweep button has made its sweep: the button must not
    // click a second time on the key's release.
    return key->key() == Qt::Key_Space && w == BpUneMesure;
}
