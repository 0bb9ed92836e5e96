#pragma once
// Every message box of the three programs goes through this one hook, so that a program
// shows a real box (see message_box.h) and a test captures the text instead of blocking
// on a modal dialog. Without a handler the message goes to stderr and the answer is
// MessageAnswer::Closed, as if the box had been closed without a button.
#include <functional>
#include <string>

namespace platform {

enum class MessageKind {
    Error,          // error icon
    Warning,
    Information,
    Confirmation,   // question icon
    Plain           // no icon
};
enum class MessageButtons { Ok, RetryIgnore, OkCancel, YesNo };
enum class MessageAnswer { Ok, Retry, Ignore, Cancel, Yes, No, Closed };

struct Message {
    MessageKind kind = MessageKind::Error;
    std::string text;                        // UTF-8; a lone CR breaks a line too
    MessageButtons buttons = MessageButtons::Ok;
    std::string caption;                     // empty: the program's own caption
};

using MessageHandler = std::function<MessageAnswer(const Message&)>;

// Installs handler (an empty one restores the stderr default); returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);

MessageAnswer showMessage(const Message& message);

// A box with the program's own caption.
inline MessageAnswer showMessage(MessageKind kind, std::string text,
                                 MessageButtons buttons = MessageButtons::Ok) {
    return showMessage(Message{kind, std::move(text), buttons, {}});
}

}  // namespace platform
