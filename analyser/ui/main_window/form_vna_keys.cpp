// The keyboard: Esc, F12, Space and Enter reach the main window's shortcut handling
// whichever control has the focus; menu shortcuts win over the number edits' keys.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "analyser/ui/lang_text.h"
#include "analyser/ui/main_window/form_vna.h"

using analyser::LangSlot;
using analyser::ui::langText;

bool TFormVna::shortcutWindowActive() const {
    return isActiveWindow() || QApplication::activeWindow() == nullptr;
}

bool TFormVna::spaceSweeps() const { return shortcutWindowActive() && BpUneMesure->isEnabled(); }

QWidget* TFormVna::oneSweepFocus() const {
    return BpUneMesure->isEnabled() ? static_cast<QWidget*>(BpUneMesure) : EditFrDebut;
}

// A dialog over this window: once the window takes input again, the control that had the
// focus has it again, else "1 Sweep".
void TFormVna::setMainEnabled(bool enabled) { m_focusKeeper.setWindowEnabled(*this, enabled); }

void TFormVna::FormShortCut(int key) {
    const bool active = shortcutWindowActive();
    if (key == Qt::Key_Escape) {
        if (m_loopRunningLook) stopLoop();
    } else if (key == Qt::Key_F12) {
        if (active && BpUneMesure->isEnabled() &&
            BpMesureBoucle->text() == langText(V, LangSlot::ContinuousSweep))
            BpMesureBoucleClick();
    } else if (key == Qt::Key_Space) {
        if (spaceSweeps()) BpUneMesure->click();
    }
}

// A menu shortcut wins over a number edit's own key bindings (Ctrl+A selects the Antenna
// mode rather than the edit's text): the edits' key filters drop those keys anyway.
bool TFormVna::menuShortcutOverEdit(QObject* watched, QKeyEvent* key) const {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || edit->window() != this) return false;
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : findChildren<QAction*>())
        if (action->isEnabled() && action->shortcut() == pressed) return true;
    return false;
}

bool TFormVna::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) m_keySeen = nullptr;
    if (event->type() == QEvent::ShortcutOverride && !m_secondCopy)
        return menuShortcutOverEdit(watched, static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::KeyPress || m_secondCopy) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || !isEnabled()) return false;
    // Once per key press: at its first receiver, not again as the toolkit hands the same
    // event on to that receiver's parents. A press made while another key is still down
    // may come in the very memory of the previous event, so only a visit to a parent of
    // the last receiver counts as the same press.
    const bool propagated = event == m_keySeen && m_keyReceiver && w->isAncestorOf(m_keyReceiver);
    m_keySeen = event;
    m_keyReceiver = w;
    if (propagated) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() && key->key() != Qt::Key_Space) return false;
    // Enter presses the default button, or the push button that has the focus itself.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(w);
        QPushButton* pressed = focused ? focused : BpUneMesure;
        if (pressed->isEnabled()) {
            pressed->click();
            return true;
        }
    }
    const bool spaceSweep = key->key() == Qt::Key_Space && spaceSweeps();
    FormShortCut(key->key());
    // Space has made its sweep: the focused control must not take it as well (a button
    // would click on the key's release, a check box would toggle).
    return spaceSweep;
}
