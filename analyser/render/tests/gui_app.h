#pragma once
// Fonts need a QGuiApplication; tests create one on first use (offscreen under ctest).
#include <QGuiApplication>

inline void ensureGuiApplication() {
    if (QGuiApplication::instance()) return;
    static int argc = 1;
    static char name[] = "analyser_render_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}
