/*
 * Limits a window's wanted position to the free area of its owner's screen, then moves it once.
 */
#include "analyser/ui/on_screen.h"

#include <QScreen>
#include <QWidget>

#include "analyser/core/screen_placement.h"

namespace analyser::ui {

void moveOntoScreenOf(QWidget& window, QPoint wanted, const QWidget& owner) {
    const QScreen* screen = owner.screen();
    // Without a screen there is nothing to limit against.
    if (!screen) {
        window.move(wanted);
        return;
    }
    const QRect area = screen->availableGeometry();
    // The frame's size counts the title bar and borders too.
    const QSize size = window.frameGeometry().size();
    const WindowPosition p = keepWholeOnScreen({wanted.x(), wanted.y()}, size.width(), size.height(),
                                               {area.x(), area.y(), area.width(), area.height()});
    window.move(p.left, p.top);
}

}  // namespace analyser::ui
