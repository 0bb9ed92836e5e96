#include "analyser/ui/widgets/mouse_hook.h"

#include <QMouseEvent>
#include <QWidget>

namespace analyser::ui {

MouseHook::MouseHook(QWidget* widget, QEvent::Type type, Handler handler)
    : QObject(widget), m_widget(widget), m_type(type), m_handler(std::move(handler)) {
    widget->installEventFilter(this);
}

bool MouseHook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget || event->type() != m_type) return false;
    // event() reaches the widget's own handler without passing the filters again.
    static_cast<QObject*>(m_widget)->event(event);
    m_handler(*static_cast<QMouseEvent*>(event));
    return true;
}

}  // namespace analyser::ui
