#include "analyser/ui/widgets/event_hook.h"

#include <QWidget>

namespace analyser::ui {

EventHook::EventHook(QWidget* widget, QEvent::Type type, Handler handler)
    : QObject(widget), m_widget(widget), m_type(type), m_handler(std::move(handler)) {
    widget->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget || event->type() != m_type) return false;
    // event() reaches the widget's own handler without passing the filters again.
    static_cast<QObject*>(m_widget)->event(event);
    m_handler(*event);
    return true;
}

}  // namespace analyser::ui
