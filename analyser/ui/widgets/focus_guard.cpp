#include "analyser/ui/widgets/focus_guard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "analyser/ui/widgets/focus_keeper.h"

namespace analyser::ui {

FocusGuard::FocusGuard(QWidget& window, std::function<QWidget*()> fallback)
    : m_window(window), m_fallback(std::move(fallback)) {
    connect(qApp, &QApplication::focusChanged, this, &FocusGuard::focusChanged);
    qApp->installEventFilter(this);
}

FocusGuard::~FocusGuard() {
    if (qApp) qApp->removeEventFilter(this);
}

// The toolkit reports a focus taken from a disabled or hidden control as a change from
// that control, already unable to take input. A window disabled as a whole leaves its
// controls so too: that is not this guard's.
void FocusGuard::focusChanged(QWidget* old, QWidget* current) {
    if (m_moving) return;
    const bool fromHere = old && old->window() == &m_window;
    if (fromHere && old != &m_window && m_window.isEnabled() && !canTakeFocus(old, m_window)) {
        focusTaken(old, current);
        return;
    }
    // Moved within the window by the user (or on purpose by the program): left there.
    if (fromHere && current && current->window() == &m_window) stopWaiting();
    m_seen = m_window.focusWidget();
}

void FocusGuard::focusTaken(QWidget* from, QWidget* current) {
    if (!m_lost) m_lost = from;   // the first: the control that had it before the program's action
    QWidget* control = rightfulFocus();
    // Nothing takes input: the window keeps the keys for its shortcuts, away from the
    // control that the toolkit chose.
    QWidget* holder = control ? control : &m_window;
    if (holder != current) moveFocus(holder);
    m_seen = m_window.focusWidget();
    giveFocusBackLater();
}

QWidget* FocusGuard::rightfulFocus() const {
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
void FocusGuard::giveFocusBackLater() {
    if (m_givingBackPosted) return;
    m_givingBackPosted = true;
    QMetaObject::invokeMethod(this, [this] { giveFocusBack(); }, Qt::QueuedConnection);
}

void FocusGuard::giveFocusBack() {
    m_givingBackPosted = false;
    QWidget* control = m_lost ? rightfulFocus() : nullptr;
    if (control) {
        moveFocus(control);
        m_seen = m_window.focusWidget();
    }
    if (control || !m_lost) stopWaiting();
    else m_waiting = true;
}

void FocusGuard::stopWaiting() {
    m_lost = nullptr;
    m_waiting = false;
}

// Every event of the window's controls passes here. While the guard waits, every control
// that is enabled or shown may be the one waited for, and a click on a control, or Tab,
// is the user's own choice of the focus, even of the control that happens to have it.
bool FocusGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &m_window) return false;
    const auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::Hide:
    case QEvent::HideToParent:
        // Of an inactive window the toolkit reports no focus change: the focus it last
        // showed here may have gone with this control, or the control may still hold it,
        // hidden.
        if (m_seen && m_seen != &m_window && !m_moving && m_window.isEnabled() &&
            !canTakeFocus(m_seen, m_window)) {
            focusTaken(m_seen, m_window.focusWidget());
            return false;
        }
        if (event->type() == QEvent::EnabledChange && m_waiting) giveFocusBackLater();
        break;
    case QEvent::Show:
    case QEvent::ShowToParent:
        if (m_waiting) giveFocusBackLater();
        break;
    case QEvent::MouseButtonPress:
        if (m_waiting && (control->focusPolicy() & Qt::ClickFocus)) stopWaiting();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (m_waiting && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) stopWaiting();
        break;
    }
    default:
        break;
    }
    m_seen = m_window.focusWidget();
    return false;
}

}  // namespace analyser::ui
