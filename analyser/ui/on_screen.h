#pragma once
// Windows placed beside or over the main window stay wholly on its screen.
#include <QPoint>

class QWidget;

namespace analyser::ui {

// Moves the top-level `window` to `wanted` (its frame's top left corner), or to the
// nearest position that keeps it wholly within the available area of the screen that
// `owner` is on.
void moveOntoScreenOf(QWidget& window, QPoint wanted, const QWidget& owner);

}  // namespace analyser::ui
