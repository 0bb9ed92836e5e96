#pragma once
// Runs a handler on one kind of mouse event of one widget, after the widget itself has
// handled the event: a check box has toggled by the time its release handler reads it.
#include <QEvent>
#include <QObject>
#include <functional>

class QMouseEvent;
class QWidget;

namespace analyser::ui {

class MouseHook : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QMouseEvent&)>;
    MouseHook(QWidget* widget, QEvent::Type type, Handler handler);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    QEvent::Type m_type;
    Handler m_handler;
};

}  // namespace analyser::ui
