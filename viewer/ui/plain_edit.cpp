#include "viewer/ui/plain_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace viewer {

void TEdit::keyPressEvent(QKeyEvent* e) {
    const QString typed = e->text();
    if (typed.size() != 1 || !OnKeyPress) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar c = typed[0];
    OnKeyPress(this, c);
    if (c.isNull()) return;
    if (c == typed[0]) {
        QLineEdit::keyPressEvent(e);
        return;
    }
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
    m_entered = false;
    if (OnExit) OnExit(this);
}

}  // namespace viewer
