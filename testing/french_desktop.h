#pragma once
// What the tests of Qt's own texts in the desktop's language share: the application as it
// starts on a French desktop, the programs' start-ups seen on their own, and the toolkit's
// texts as plain strings.
#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <functional>
#include <string>

#include "testing/qt_application.h"

namespace testsupport {

// The application as it starts on a French desktop: Qt reads the desktop's language from
// the environment, once, so it is set before the application exists.
inline QApplication& startOnFrenchDesktop() {
    if (!QCoreApplication::instance()) {
        qputenv("LC_ALL", "fr_FR.UTF-8");
        qunsetenv("LANGUAGE");   // it would come first in the list of languages
    }
    return testApplication();
}

// Takes back every translation the application holds (each is the application's child), so
// that a program's start-up is seen on its own and not through one installed before.
inline void removeTranslations(QApplication& app) {
    for (QTranslator* translator : app.findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// What a program's start-up does to Qt's own texts on a French desktop: `shown` (a text of
// the toolkit that the program shows) read with every translation taken back, then again
// after startUp has run.
struct ToolkitTextsAroundStartUp {
    QLocale::Language desktopLanguage;
    std::string before, after;
};
inline ToolkitTextsAroundStartUp toolkitTextsAroundStartUp(const std::function<void(QApplication&)>& startUp,
                                                           const std::function<std::string()>& shown) {
    QApplication& app = startOnFrenchDesktop();
    removeTranslations(app);
    ToolkitTextsAroundStartUp texts{QLocale::system().language(), shown(), {}};
    startUp(app);
    texts.after = shown();
    return texts;
}

// A widget's text, or what is missing; plain std::string, which the failures print readably.
template <typename Widget>
std::string textOf(const Widget* widget) {
    return widget ? widget->text().toStdString() : "<missing>";
}

}  // namespace testsupport
