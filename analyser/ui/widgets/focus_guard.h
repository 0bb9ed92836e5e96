#pragma once
// Keeps a window's focus on a control that takes input when the program disables or hides
// the control that has it. The toolkit hands the focus on along the tab order instead: in
// the main window as far as "x Sweeps", which Enter then pressed.
//
// The control that lost the focus gets it back once the program's action is over, if the
// program has enabled and shown it again by then (a sweep locks its inputs only while it
// runs); else the fallback takes it at once. When neither takes input (continuous sweeping
// locks both), the focus comes back as soon as one of them does. A focus that the user
// moves meanwhile (Tab, a click) stays where the user put it. A window disabled as a whole
// is FocusKeeper's.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace analyser::ui {

class FocusGuard : public QObject {
public:
    // fallback names the control that takes the focus when the one that had it cannot; it
    // may name a control that cannot either, which then is waited for.
    FocusGuard(QWidget& window, std::function<QWidget*()> fallback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* old, QWidget* now);
    QWidget* target() const;   // where the focus belongs now; null when nothing takes it
    void moveFocus(QWidget* control);
    void settleLater();
    void settle();
    void forget();

    QWidget& m_window;
    std::function<QWidget*()> m_fallback;
    QPointer<QWidget> m_lost;                   // had the focus when the program took it away
    bool m_settlePosted = false;
    bool m_watching = false;                    // the application's events are watched
    bool m_moving = false;                      // the focus change is this guard's own
};

}  // namespace analyser::ui
