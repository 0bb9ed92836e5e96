/*
 * Polls a condition against a steady-clock deadline that is fixed once on entry.
 */
#include "testing/wait_until.h"

#include <thread>

namespace testsupport {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               const std::function<void()>& between) {
    const auto deadline = deadlineIn(limit);
    // The condition is checked before the clock, so even a zero limit tests it once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (between)
            between();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
