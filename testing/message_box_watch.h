#pragma once
// The message boxes a program shows, as its user sees them: while alive, finds each
// QMessageBox among the top-level widgets as soon as it shows, records what it shows and
// presses a button on it, so that a modal box answers the test instead of blocking it.
// (testing/message_capture.h replaces the boxes instead: it sees no box at all.)
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

struct ShownBox {
    std::string caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* owner = nullptr;   // the window the box belongs to
};

class MessageBoxWatch {
public:
    // Presses on each box the first of `answers` that it offers; a box offering none of
    // them is closed without a button, so that a test fails instead of hanging.
    explicit MessageBoxWatch(std::initializer_list<QMessageBox::StandardButton> answers) : m_answers(answers) {
        m_poll.setInterval(1);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answerShownBoxes(); });
        m_poll.start();
    }

    std::vector<ShownBox> shown;   // in the order they showed

private:
    void answerShownBoxes() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible()) continue;   // an answered box hides at once
            shown.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                             box->standardButtons(), box->parentWidget()});
            QAbstractButton* press = nullptr;
            for (QMessageBox::StandardButton answer : m_answers)
                if ((press = box->button(answer))) break;
            if (press)
                press->click();
            else
                box->done(-1);
        }
    }

    std::vector<QMessageBox::StandardButton> m_answers;
    QTimer m_poll;
};

}  // namespace testsupport
