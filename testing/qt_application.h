#pragma once
// The one QApplication of a test program, made on first use (on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise) and kept until the program ends.
#include <QApplication>
#include <chrono>
#include <functional>

#include "testing/wait_until.h"

namespace testsupport {

QApplication& testApplication();

// waitUntil that runs the Qt event loop between checks, so that timers, queued calls and
// socket notifiers make progress while the test waits; between() runs after it.
bool waitWithEvents(const std::function<bool()>& done, std::chrono::milliseconds limit = kDefaultWait,
                    const std::function<void()>& between = {});

}  // namespace testsupport
