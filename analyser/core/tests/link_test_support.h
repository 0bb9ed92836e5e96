/*
 * Keeps what a sweep would show on the main window in plain lists, so that a test can run the
 * engine and compare the calls afterwards. Each list keeps its own order; the order between kinds
 * of call is lost.
 */
#pragma once
// Test doubles for the instrument link: clocks and a recording main window.
#include "analyser/core/sweep_engine.h"
#include "analyser/core/tests/link_clocks.h"
#include "testing/message_capture.h"

#include <string>
#include <vector>

namespace analyser::test {

class RecordingView : public SweepView {
public:
    void setLed(bool on) override { led.push_back(on); }
    void setProgressText(const std::string& text) override { progress.push_back(text); }
    void setStepText(const std::string& text) override { steps.push_back(text); }
    void sweepTimedOut() override { ++timeouts; }
    bool stepBugCompensation() const override { return compensation; }

    // What stepBugCompensation() answers: on, unless a test changes it.
    bool compensation = true;
    std::vector<bool> led;
    std::vector<std::string> progress;
    std::vector<std::string> steps;
    int timeouts = 0;
};

using testsupport::MessageCapture;

}  // namespace analyser::test
