#pragma once
// Test doubles for the instrument link: clocks and a recording main window.
#include "analyser/core/sweep_engine.h"
#include "testing/message_capture.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace analyser::test {

// Time runs `speed` times faster than the real clock: pauses sleep pause / speed, and
// now() moves speed times faster. speed 1000 turns the 51.84 s time-out into 52 ms.
class FastClock : public LinkClock {
public:
    explicit FastClock(double speed) : m_speed(speed), m_start(std::chrono::steady_clock::now()) {}
    std::chrono::steady_clock::time_point now() override {
        const auto real = std::chrono::steady_clock::now() - m_start;
        return m_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(real * m_speed);
    }
    void pause(std::chrono::microseconds d) override {
        std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(d.count() / m_speed));
    }

private:
    double m_speed;
    std::chrono::steady_clock::time_point m_start;
};

// Time moves only when the code pauses: fully deterministic.
class VirtualClock : public LinkClock {
public:
    std::chrono::steady_clock::time_point now() override { return m_now; }
    void pause(std::chrono::microseconds d) override { m_now += d; paused += d; }
    std::chrono::microseconds paused{0};

private:
    std::chrono::steady_clock::time_point m_now{};
};

class RecordingView : public SweepView {
public:
    void setLed(bool on) override { led.push_back(on); }
    void setProgressText(const std::string& text) override { progress.push_back(text); }
    void setStepText(const std::string& text) override { steps.push_back(text); }
    void sweepTimedOut() override { ++timeouts; }
    bool stepBugCompensation() const override { return compensation; }

    bool compensation = true;
    std::vector<bool> led;
    std::vector<std::string> progress;
    std::vector<std::string> steps;
    int timeouts = 0;
};

using testsupport::MessageCapture;

}  // namespace analyser::test
