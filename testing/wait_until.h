#pragma once
// Waits on a condition, never on the clock alone: polls done() until it holds or the
// deadline passes. between() (when given) runs after each failed check: it is where a
// test pumps an emulator or an event loop; without it the wait pauses 1 ms per round.
#include <chrono>
#include <functional>

namespace testsupport {

inline constexpr std::chrono::milliseconds kDefaultWait{20000};

// The moment limit from now, for waits that take a deadline of their own.
inline std::chrono::steady_clock::time_point deadlineIn(std::chrono::milliseconds limit = kDefaultWait) {
    return std::chrono::steady_clock::now() + limit;
}

// True as soon as done() holds; false when the limit passed first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kDefaultWait,
               const std::function<void()>& between = {});

}  // namespace testsupport
