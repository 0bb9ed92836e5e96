#pragma once
// One QApplication for the widget tests of this folder (ctest sets the offscreen platform).
#include <QApplication>

inline QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "viewer-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance()
                                   ? static_cast<QApplication*>(QApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}
