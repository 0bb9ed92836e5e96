#pragma once
#include <chrono>
#include <thread>

#include "analyser/core/instrument_port.h"

namespace analyser::ui::test {

// The system clock whose pauses only yield: the program's own waits (a marker's 200 ms,
// a sweep's polls) take no time, while time-outs still run on the real clock.
class InstantClock : public analyser::LinkClock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void pause(std::chrono::microseconds) override { std::this_thread::yield(); }
};

}  // namespace analyser::ui::test
