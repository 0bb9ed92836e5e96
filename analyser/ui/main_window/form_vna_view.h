#pragma once
// The main window as the sweep engine sees it: the lamp, the two labels, the loop
// button's idle look after a time-out, and the step-bug compensation switch.
#include "analyser/core/sweep_engine.h"

class TFormVna;

namespace analyser::ui {

class FormVnaView : public analyser::SweepView {
public:
    explicit FormVnaView(TFormVna& form) : m_form(form) {}
    void setLed(bool on) override;
    void setProgressText(const std::string& text) override;
    void setStepText(const std::string& text) override;
    void sweepTimedOut() override;
    bool stepBugCompensation() const override;

private:
    TFormVna& m_form;
};

}  // namespace analyser::ui
