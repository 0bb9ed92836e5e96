#pragma once
#include <chrono>
#include <thread>

#include "analyser/core/instrument_port.h"

namespace analyser::ui::test {

// The system clock, or, while jumping, one that advances a second at every look, so the
// 51.84 s time-out passes after a few polls.
class JumpingClock : public analyser::LinkClock {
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

}  // namespace analyser::ui::test
