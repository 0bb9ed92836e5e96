#pragma once
// Clocks for the instrument link in tests, so that its waits and its 51.84 s time-out
// take a test's time, not the instrument's.
#include "analyser/core/instrument_port.h"

#include <chrono>
#include <thread>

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

// The system clock whose pauses only yield: the program's own waits (a marker's 200 ms,
// a sweep's polls) take no time, while time-outs still run on the real clock.
class InstantClock : public LinkClock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void pause(std::chrono::microseconds) override { std::this_thread::yield(); }
};

// The system clock, or, while jumping, one that advances a second at every look, so the
// 51.84 s time-out passes after a few polls.
class JumpingClock : public LinkClock {
public:
    bool jumping = true;
    std::chrono::steady_clock::time_point now() override {
        if (jumping) m_offset += std::chrono::seconds(1);
        return std::chrono::steady_clock::now() + m_offset;
    }
    void pause(std::chrono::microseconds d) override {
        if (!jumping) std::this_thread::sleep_for(d);
    }

private:
    std::chrono::steady_clock::duration m_offset{};
};

}  // namespace analyser::test
