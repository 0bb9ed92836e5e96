#pragma once
// A control placed as a window description places it: named, at a fixed geometry.
#include <QWidget>

namespace analyser::ui {

template <class W>
W* placed(QWidget* parent, const char* objectName, int x, int y, int w, int h) {
    auto* widget = new W(parent);
    widget->setObjectName(objectName);
    widget->setGeometry(x, y, w, h);
    return widget;
}

}  // namespace analyser::ui
