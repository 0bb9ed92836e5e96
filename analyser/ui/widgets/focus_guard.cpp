#include "analyser/ui/widgets/focus_guard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "analyser/ui/widgets/focus_keeper.h"

namespace analyser::ui {

FocusGuard::FocusGuard(QWidget& window, std::function<QWidget*()> fallback)
    : m_window(window), m_fallback(std::move(fallback)) {
    connect(qApp, &QApplication::focusChanged, this, &FocusGuard::focusChanged);
}

// The toolkit reports a focus taken from a disabled or hidden control as a change from
// that control, already unable to take input. A window disabled as a whole leaves its
// controls so too: that is not this guard's.
void FocusGuard::focusChanged(QWidget* old, QWidget* now) {
    if (m_moving) return;
    const bool fromHere = old && old->window() == &m_window;
    if (fromHere && m_window.isEnabled() && !canTakeFocus(old, m_window)) {
        if (!m_lost) m_lost = old;   // the first: the control that had it before the program's action
        QWidget* control = target();
        if (control && control != now) moveFocus(control);
        settleLater();
        return;
    }
    // Moved within the window by the user (or on purpose by the program): left there.
    if (fromHere && now && now->window() == &m_window) forget();
}

QWidget* FocusGuard::target() const {
    if (canTakeFocus(m_lost, m_window)) return m_lost;
    QWidget* fallback = m_fallback ? m_fallback() : nullptr;
    return canTakeFocus(fallback, m_window) ? fallback : nullptr;
}

void FocusGuard::moveFocus(QWidget* control) {
    m_moving = true;
    control->setFocus(Qt::OtherFocusReason);
    m_moving = false;
}

// After the program's action, which may give the control back its input before it ends.
void FocusGuard::settleLater() {
    if (m_settlePosted) return;
    m_settlePosted = true;
    QMetaObject::invokeMethod(this, [this] { settle(); }, Qt::QueuedConnection);
}

void FocusGuard::settle() {
    m_settlePosted = false;
    QWidget* control = m_lost ? target() : nullptr;
    if (control) moveFocus(control);
    if (control || !m_lost) {
        forget();
        return;
    }
    if (!m_watching) qApp->installEventFilter(this);
    m_watching = true;
}

void FocusGuard::forget() {
    m_lost = nullptr;
    if (m_watching) qApp->removeEventFilter(this);
    m_watching = false;
}

// While it waits: every control of the window that is enabled or shown may be the one
// waited for; a click on a control, or Tab, is the user's own choice of the focus, even
// of the control that happens to have it.
bool FocusGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &m_window) return false;
    const auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::Show:
    case QEvent::ShowToParent:
        settleLater();
        break;
    case QEvent::MouseButtonPress:
        if (control->focusPolicy() & Qt::ClickFocus) forget();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) forget();
        break;
    }
    default:
        break;
    }
    return false;
}

}  // namespace analyser::ui
