#pragma once
// Keeps a window's keyboard focus where the user expects it when the program disables or
// hides the control that has it. The toolkit hands the focus on along the tab order, to a
// control the user never chose: in the main window "x Sweeps", which Enter would press,
// the samples edit, which would take typed digits, or the SWR box, which Space would untick.
//
// The control that lost the focus gets it back once the program's action is over, if the
// program has enabled and shown it again by then (a sweep locks its inputs only while it
// runs); else the fallback takes it at once. When neither takes input (continuous sweeping
// locks both), the window itself holds the focus, so that keys reach its shortcut handling
// and no control, and the focus goes back as soon as one of the two takes input again. A
// focus that the user moves meanwhile (Tab, a click) stays where the user put it.
//
// The same holds in a window that is not the active one (a click there acts before the
// window system activates it): the toolkit tells nothing of focus changes in such a window,
// so the guard compares the window's focus with the one it last saw whenever the program
// disables or hides a control. A window disabled as a whole is FocusKeeper's.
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
    ~FocusGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* old, QWidget* current);
    // The program has made `from`, which had the focus, unable to take it; `current` has it.
    void focusTaken(QWidget* from, QWidget* current);
    // The control that should have the focus: the one that lost it, else the fallback; null
    // when neither takes input.
    QWidget* rightfulFocus() const;
    void moveFocus(QWidget* control);
    void giveFocusBackLater();
    void giveFocusBack();
    void stopWaiting();

    QWidget& m_window;
    std::function<QWidget*()> m_fallback;
    QPointer<QWidget> m_lost;                   // had the focus when the program took it away
    QPointer<QWidget> m_seen;                   // the window's focus as this guard last saw it
    bool m_givingBackPosted = false;
    bool m_waiting = false;                     // for the control that lost the focus
    bool m_moving = false;                      // the focus change is this guard's own
};

}  // namespace analyser::ui
