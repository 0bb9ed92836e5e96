#include "platform/dialogs/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/dialogs/message_hook.h"

namespace platform {

namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    case MessageKind::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::RetryIgnore: return QMessageBox::Retry | QMessageBox::Ignore;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    }
    return QMessageBox::Ok;
}

MessageAnswer answerOf(int button) {
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    case QMessageBox::Ignore: return MessageAnswer::Ignore;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return MessageAnswer::Closed;
    }
}

// The window a box belongs to: the active one, else a shown window that takes input.
// A box without an owner is a window of its own, which a window manager may put behind
// the window it blocks; that window then ignores every click and even its close button.
QWidget* ownerWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        if (w->isEnabled()) return w;
        if (!shown) shown = w;
    }
    return shown;
}

}  // namespace

void installMessageBoxes(const QString& defaultCaption) {
    setMessageHandler([defaultCaption](const Message& message) {
        // The analyser's texts break lines with a carriage return alone.
        QString body = QString::fromStdString(message.text);
        body.replace("\r\n", "\n").replace('\r', '\n');
        const QString caption =
            message.caption.empty() ? defaultCaption : QString::fromStdString(message.caption);
        QMessageBox box(iconOf(message.kind), caption, body, buttonsOf(message.buttons),
                        ownerWindow());
        return answerOf(box.exec());
    });
}

}  // namespace platform
