// What the sweep engine shows in the main window.
#include "analyser/ui/main_window/form_vna_view.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "analyser/ui/lang_text.h"
#include "analyser/ui/main_window/form_vna.h"
#include "analyser/ui/widgets/led.h"

namespace analyser::ui {

void FormVnaView::setLed(bool on) { m_form.Led->SetStatus(on); }

void FormVnaView::setProgressText(const std::string& text) {
    m_form.LabelCOM->setText(QString::fromStdString(text));
}

void FormVnaView::setStepText(const std::string& text) {
    m_form.LabelSteps->setText(QString::fromStdString(text));
}

// The loop button keeps its normal caption, so F12 still starts the loop afterwards.
void FormVnaView::sweepTimedOut() {
    m_form.setLoopIdleLook();
    m_form.BpMesureBoucle->setText(langText(m_form.V, LangSlot::ContinuousSweep));
    m_form.TimerBoucle->stop();
}

bool FormVnaView::stepBugCompensation() const { return m_form.Compenserlebugdufirmware->isChecked(); }

}  // namespace analyser::ui
