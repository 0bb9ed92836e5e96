// Measuring: one sweep, continuous sweeping and the loop timer.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <initializer_list>

#include "analyser/core/compute_measures.h"
#include "analyser/ui/lang_text.h"
#include "platform/dialogs/message_hook.h"
#include "analyser/ui/main_window/form_vna.h"
#include "analyser/ui/widgets/led.h"

using analyser::LangSlot;
using analyser::ui::langText;
using platform::MessageKind;
using platform::showMessage;

// Idle look: the retry picture; the caption is the caller's.
void TFormVna::setLoopIdleLook() {
    BpMesureBoucle->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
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

void TFormVna::setLed(bool on) { Led->SetStatus(on); }

void TFormVna::setProgressText(const std::string& text) { LabelCOM->setText(QString::fromStdString(text)); }

void TFormVna::setStepText(const std::string& text) { LabelSteps->setText(QString::fromStdString(text)); }

// The loop button keeps its normal caption, so F12 still starts the loop afterwards.
void TFormVna::sweepTimedOut() {
    setLoopIdleLook();
    BpMesureBoucle->setText(langText(V, LangSlot::ContinuousSweep));
    TimerBoucle->stop();
}

bool TFormVna::stepBugCompensation() const { return Compenserlebugdufirmware->isChecked(); }

void TFormVna::pause(int ms) { m_clock.pause(std::chrono::milliseconds(ms)); }

void TFormVna::afterGoodSweep() {
    analyser::ComputeMeasures(V);
    DrawGraph();
    if (!V.MarkersPlaced) PlaceBandMarkers();
}

void TFormVna::BpUneMesureClick() {
    m_lastSweepGood = false;
    if (V.HardwareText.empty() || V.ComNumber == 0) return;
    m_link.OpenPort();
    pause(100);
    if (!V.ComOpen) return;
    setWindowCaption(modeCaptionLine());
    EditFrDebut->setEnabled(false);
    EditFrFin->setEnabled(false);
    BpMesureBoucle->setEnabled(false);
    EditCalageRl->setEnabled(false);
    BpUneMesure->setEnabled(false);
    V.Idle = true;
    if (!ValidateSweepInputs()) m_link.ClosePort();  // reported; no sweep on a bad range
    else if (m_link.Sweep(V.Samples, V.TransmissionMode, V.FStartHz, V.FEndHz)) {
        m_link.ParkInstrument();
        afterGoodSweep();
        m_lastSweepGood = true;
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
    setLoopIdleLook();
    BpMesureBoucle->setText(langText(V, LangSlot::ContinuousSweep));
    setLoopInputsEnabled(true);
}

// Caption once continuous sweeping has stopped (no blank between "-" and "Mode").
std::string TFormVna::loopStoppedCaption() const {
    return " Divo dizuVOZ -Mode : " + V.ModeCaption + " " + V.HardwareText;
}

// Opens the port, unless it is open, before the loop button starts or stops the loop (a
// stop parks the instrument through it). False, and nothing is to change, without an
// instrument found on a chosen port, or when the selected port failed to open: a
// serial-layer error, which has been reported.
bool TFormVna::openLoopPort() {
    if (V.HardwareText.empty() || V.ComNumber == 0) return false;
    return V.ComOpen || m_link.OpenPort() || !V.ComSelected;
}

void TFormVna::BpMesureBoucleClick() {
    if (!openLoopPort()) return;
    if (V.Idle) beginLoop();
    else endLoop();
}

void TFormVna::beginLoop() {
    V.Idle = false;
    setWindowCaption(modeCaptionLine());
    if (V.ComSelected) m_link.OpenPort();
    pause(100);
    if (!V.ComOpen) {
        // The port did not open: the loop never ran, so the button keeps its idle
        // look and the timer stays off.
        loopBackToIdle();
        setWindowCaption(modeCaptionLine());
        return;
    }
    setLoopRunningLook();
    BpMesureBoucle->setText(langText(V, LangSlot::ContinuousStop));
    setLoopInputsEnabled(false);
    setWindowCaption(modeCaptionLine() + " = " + V.LangText[LangSlot::ContinuousSweep].str() + "....");
    if (!ValidateSweepInputs()) {
        m_link.ClosePort();  // reported; the loop does not start on a bad range
        loopBackToIdle();
        setWindowCaption(loopStoppedCaption());
    } else if (m_link.Sweep(V.Samples, V.TransmissionMode, V.FStartHz, V.FEndHz)) {
        afterGoodSweep();
        TimerBoucle->start();
    } else {
        loopBackToIdle();
        setWindowCaption(loopStoppedCaption());
    }
}

// Continuous sweeping ends: the instrument parked, the port closed, the button and the
// edits idle again.
void TFormVna::endLoop() {
    V.Idle = true;
    setWindowCaption(modeCaptionLine());   // while the instrument is parked
    TimerBoucle->stop();
    m_link.ParkInstrument();
    m_link.ClosePort();
    loopBackToIdle();
    setWindowCaption(loopStoppedCaption());
}

void TFormVna::TimerBoucleTimer() {
    bool good = false;
    if (V.ComOpen) {
        TimerBoucle->stop();
        good = m_link.Sweep(V.Samples, V.TransmissionMode, V.FStartHz, V.FEndHz);
        if (good) afterGoodSweep();
    }
    if (good) {
        TimerBoucle->start();
        return;
    }
    loopBackToIdle();
    // The port is taken for gone, an unplugged adapter being the usual cause: it is used
    // again only once the presence prompt has found it among the system's ports.
    V.ComSelected = false;
    m_link.ClosePort();
    showMessage(MessageKind::Error, "Error Read Data to comport ! (10).");
    // After the message, so that the first question does not come up under it.
    startPortPresencePrompt();
}

void TFormVna::stopLoop() {
    if (!V.Idle && openLoopPort()) endLoop();
}
