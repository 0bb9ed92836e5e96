#pragma once
// Runs a handler on one kind of event of one widget, after the widget itself has handled
// the event: a check box has toggled by the time its mouse-up handler reads it.
#include <QEvent>
#include <QObject>
#include <functional>

class QWidget;

namespace analyser::ui {

class EventHook : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QEvent&)>;
    EventHook(QWidget* widget, QEvent::Type type, Handler handler);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    QEvent::Type m_type;
    Handler m_handler;
};

}  // namespace analyser::ui
