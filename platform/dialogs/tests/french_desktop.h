#pragma once
// What the tests of Qt's own dialogs in the desktop's language share.
#include <string>

#include <QCoreApplication>

#include "testing/qt_application.h"

namespace platform::test {

// The application as it starts on a French desktop: Qt reads the desktop's language from
// the environment, once, so it is set before the application exists.
inline QApplication& startOnFrenchDesktop() {
    if (!QCoreApplication::instance()) {
        qputenv("LC_ALL", "fr_FR.UTF-8");
        qunsetenv("LANGUAGE");   // it would come first in the list of languages
    }
    return testsupport::testApplication();
}

// A widget's text, or what is missing; plain std::string, which the failures print readably.
template <typename Widget>
std::string text(const Widget* widget) {
    return widget ? widget->text().toStdString() : "<missing>";
}

}  // namespace platform::test
