/*
 * Passes typed characters through OnKeyPress before QLineEdit sees them, and calls OnExit once per
 * stay in the edit, with m_entered carrying the stay across focus losses that are no exit.
 */
#include "viewer/ui/plain_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "viewer/controls/edit_plus.h"

namespace viewer {

void TEdit::keyPressEvent(QKeyEvent* e) {
    const std::optional<QChar> typed = TypedCharacter(e);
    if (!typed || !OnKeyPress) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar c = *typed;
    OnKeyPress(this, c);
    if (c.isNull()) return;
    if (c == *typed) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The key code is 0, so QLineEdit takes the replacement from the event's text alone.
    QKeyEvent replaced(e->type(), 0, e->modifiers(), QString(c), e->isAutoRepeat());
    QLineEdit::keyPressEvent(&replaced);
}

void TEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    m_entered = true;
}

void TEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Leaving the window (a message box, another program) is no exit from the edit.
    if (!m_entered || e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    // Cleared before the handler runs, so a further focus loss during OnExit does not call it
    // again.
    m_entered = false;
    if (OnExit) OnExit(this);
}

}  // namespace viewer
