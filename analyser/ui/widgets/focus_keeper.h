#pragma once
// Takes a window's input away and gives it back with the focus where it was, or on the
// fallback when that control cannot take it. Disabling a window drops its focused control,
// and once the window takes input again the toolkit would give the focus to its first
// control: in the main window "x Sweeps", which Enter would press once a dialog closes.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace analyser::ui {

// control is one of window's, and can take the focus now: enabled, shown, and focusable.
bool canTakeFocus(const QWidget* control, const QWidget& window);

class FocusKeeper {
public:
    // fallback (may be empty) names the control that takes the focus when the one that had
    // it is gone, hidden or disabled by the time the window takes input again.
    explicit FocusKeeper(std::function<QWidget*()> fallback = {}) : m_fallback(std::move(fallback)) {}

    // Disables or enables window. A window disabled twice keeps the focus it had before the
    // first time.
    void setWindowEnabled(QWidget& window, bool enabled);

private:
    std::function<QWidget*()> m_fallback;
    QPointer<QWidget> m_window;   // the window whose focus is kept
    QPointer<QWidget> m_focus;    // its control that had the focus
};

}  // namespace analyser::ui
