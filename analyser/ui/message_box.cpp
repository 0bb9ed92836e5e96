/*
 * Shows each message of the core's hook as a modal Qt box and hands the pressed button back as a
 * MessageAnswer. Messages take this path once installMessageBoxHandler has registered showBox; the
 * caller then waits inside exec until the box closes.
 */
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "analyser/core/message_hook.h"

namespace analyser::ui {

namespace {

MessageAnswer showBox(MessageKind kind, const std::string& text, MessageButtons buttons) {
    // A kind outside the four cases would keep this icon, as unknown buttons would keep Ok.
    QMessageBox::Icon icon = QMessageBox::Critical;
    switch (kind) {
    case MessageKind::Error: icon = QMessageBox::Critical; break;
    case MessageKind::Warning: icon = QMessageBox::Warning; break;
    case MessageKind::Information: icon = QMessageBox::Information; break;
    case MessageKind::Confirmation: icon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    switch (buttons) {
    case MessageButtons::Ok: set = QMessageBox::Ok; break;
    case MessageButtons::RetryIgnore: set = QMessageBox::Retry | QMessageBox::Ignore; break;
    case MessageButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MessageButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    }
    // The old texts break lines with a carriage return alone.
    QString body = QString::fromStdString(text);
    // Pairs go first: the other order would turn "\r\n" into two line breaks.
    body.replace("\r\n", "\n").replace('\r', '\n');
    // With no active window the parent is null and the box stands alone.
    QMessageBox box(icon, "Divo dizuVOZ", body, set, QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    case QMessageBox::Ignore: return MessageAnswer::Ignore;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return MessageAnswer::Closed;
    }
}

}  // namespace

void installMessageBoxHandler() { setMessageHandler(showBox); }

}  // namespace analyser::ui
