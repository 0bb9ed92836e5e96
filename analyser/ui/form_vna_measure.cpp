// Measuring: one sweep, continuous sweeping, the loop timer and the keyboard shortcuts.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <initializer_list>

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

// The five controls that continuous sweeping locks.
void TFormVna::setLoopInputsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{EditFrDebut, EditFrFin, BpUneMesure, EditCalageRl,
                                                      EditEchantillons})
        w->setEnabled(enabled);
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

// The loop ends as after a stop, without parking; the window caption is left to the caller.
void TFormVna::loopBackToIdle() {
    V.Idle = true;
    TimerBoucle->stop();
    setLoopIdleLook(false);
    BpMesureBoucle->setText(QString::fromStdString(V.LangText[4].str()));
    setLoopInputsEnabled(true);
}

// Caption once continuous sweeping has stopped (no blank between "-" and "Mode").
std::string TFormVna::loopStoppedCaption() const {
    return " Divo dizuVOZ -Mode : " + V.ModeCaption + " " + V.HardwareText;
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
        setLoopInputsEnabled(false);
        setWindowCaption(modeCaptionLine() + " = " + V.LangText[4].str() + "....");
        if (!ValidateSweepInputs()) {
            m_link->ClosePort();  // reported; the loop does not start on a bad range
            loopBackToIdle();
            setWindowCaption(loopStoppedCaption());
        } else if (m_link->Sweep(V.Samples, V.TransmissionMode, V.FStartHz, V.FEndHz)) {
            afterGoodSweep();
            TimerBoucle->start();
        } else {
            loopBackToIdle();
            setWindowCaption(loopStoppedCaption());
        }
        return;
    }

    TimerBoucle->stop();
    m_link->ParkInstrument();
    m_link->ClosePort();
    loopBackToIdle();
    setWindowCaption(loopStoppedCaption());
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
    loopBackToIdle();
    V.ComSelected = false;
    if (m_link) m_link->ClosePort();
    showMessage(MessageKind::Error, "Error Read Data to comport ! (10).");
}

bool TFormVna::shortcutWindowActive() const {
    return isActiveWindow() || QApplication::activeWindow() == nullptr;
}

bool TFormVna::spaceSweeps() const { return shortcutWindowActive() && BpUneMesure->isEnabled(); }

void TFormVna::FormShortCut(int key) {
    const bool active = shortcutWindowActive();
    if (key == Qt::Key_Escape) {
        if (m_loopRunningLook) BpMesureBoucleClick();
    } else if (key == Qt::Key_F12) {
        if (active && BpUneMesure->isEnabled() &&
            BpMesureBoucle->text() == QString::fromStdString(V.LangText[4].str()))
            BpMesureBoucleClick();
    } else if (key == Qt::Key_Space) {
        if (spaceSweeps()) BpUneMesure->click();
    }
}

// A menu shortcut wins over a number edit's own key bindings (Ctrl+A selects the Antenna
// mode rather than the edit's text): the edits' key filters drop those keys anyway.
bool TFormVna::menuShortcutOverEdit(QObject* watched, QKeyEvent* key) const {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || edit->window() != this) return false;
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : findChildren<QAction*>())
        if (action->isEnabled() && action->shortcut() == pressed) return true;
    return false;
}

bool TFormVna::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) m_keySeen = nullptr;
    if (event->type() == QEvent::ShortcutOverride && !m_secondCopy)
        return menuShortcutOverEdit(watched, static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::KeyPress || m_secondCopy) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || !isEnabled()) return false;
    // Once per key press: at its first receiver, not again as the toolkit hands the same
    // event on to that receiver's parents. A press made while another key is still down
    // may come in the very memory of the previous event, so only a visit to a parent of
    // the last receiver counts as the same press.
    const bool propagated = event == m_keySeen && m_keyReceiver && w->isAncestorOf(m_keyReceiver);
    m_keySeen = event;
    m_keyReceiver = w;
    if (propagated) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() && key->key() != Qt::Key_Space) return false;
    // Enter presses the default button, or the push button that has the focus itself.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(w);
        QPushButton* pressed = focused ? focused : BpUneMesure;
        if (pressed->isEnabled()) {
            pressed->click();
            return true;
        }
    }
    const bool spaceSweep = key->key() == Qt::Key_Space && spaceSweeps();
    FormShortCut(key->key());
    // Space has made its sweep: the focused control must not take it as well (a button
    // would click on the key's release, a check box would toggle).
    return spaceSweep;
}
