/*
 * Keeps one window's focus across a disable and the matching enable: the control is recorded
 * before disabling and used again only when that same window is enabled.
 */
#include "analyser/ui/widgets/focus_keeper.h"

namespace analyser::ui {

bool canTakeFocus(const QWidget* control, const QWidget& window) {
    return control && control->window() == &window && control->isEnabled() && control->isVisibleTo(&window) &&
           control->focusPolicy() != Qt::NoFocus;
}

void FocusKeeper::setWindowEnabled(QWidget& window, bool enabled) {
    if (!enabled) {
        // An already disabled window has lost its focus, so recording again would overwrite the
        // control to return to.
        if (window.isEnabled()) {
            m_window = &window;
            m_focus = window.focusWidget();
        }
        window.setEnabled(false);
        return;
    }
    window.setEnabled(true);
    if (m_window != &window) return;
    QWidget* control = m_focus;
    if (!canTakeFocus(control, window)) control = m_fallback ? m_fallback() : nullptr;
    // An inactive window gives this control the focus when it is next activated.
    if (canTakeFocus(control, window)) control->setFocus(Qt::OtherFocusReason);
    // Forgotten here, so enabling the window again moves no focus.
    m_window = nullptr;
    m_focus = nullptr;
}

}  // namespace analyser::ui
