/*
 * One function-local static, built on first use, decides every call: while it holds a function the
 * text goes there, otherwise a modal box blocks the caller.
 */
#include "message_hook.h"

#include <QMessageBox>

namespace uploader::ui {

namespace {
MessageBoxHook& hook() {
    static MessageBoxHook h;
    return h;
}
}  // namespace

void ShowMessage(const QString& caption, const QString& text) {
    if (hook()) {
        hook()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.exec();
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook h) {
    MessageBoxHook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

}  // namespace uploader::ui
