/*
 * Hands a message to the installed hook or, when there is none, shows it in a modal box with an OK
 * button.
 */
#include "viewer/controls/message_hook.h"

#include <QMessageBox>

namespace viewer {
namespace {
// Created on first use, so a hook can be set even during static initialisation.
MessageHook& hook() {
    static MessageHook h;
    return h;
}
}  // namespace

void SetMessageHook(MessageHook h) { hook() = std::move(h); }

void ShowMessage(MessageKind kind, const QString& caption, const QString& text) {
    // The hook replaces the box altogether, so the call does not block.
    if (hook()) {
        hook()(kind, caption, text);
        return;
    }
    const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                   : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.exec();
}

}  // namespace viewer
