/*
 * Gives tests one shared application and a wait that keeps its events flowing; the wait does not
 * create the application itself.
 */
#include "testing/qt_application.h"

#include <QEventLoop>
#include <thread>

namespace testsupport {

QApplication& testApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // Has to precede the constructor below, which picks the platform; a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps using argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "dizuvoz-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: windows that tests keep in statics may outlive main().
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool waitWithEvents(const std::function<bool()>& done, std::chrono::milliseconds limit,
                    const std::function<void()>& between) {
    return waitUntil(done, limit, [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A given between replaces the 1 ms sleep.
        if (between)
            between();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

}  // namespace testsupport
