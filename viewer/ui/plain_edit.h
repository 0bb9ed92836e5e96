#pragma once
// The window's plain edits (steps, R.L. cal, DDS frequency): a line edit whose key
// handler may replace or drop a typed character without a sound, and whose exit handler
// runs when the focus moves to another control of the window.
#include <functional>

#include <QLineEdit>

namespace viewer {

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    std::function<void(QObject* sender, QChar& key)> OnKeyPress;   // key := 0 drops it
    std::function<void(QObject* sender)> OnExit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool m_entered = false;
};

}  // namespace viewer
