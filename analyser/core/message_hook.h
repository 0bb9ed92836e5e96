#pragma once
// Every message box of the analyser goes through this one hook, so that the window
// shows a real box and a test captures the text instead of blocking on a modal dialog.
// The window installs its handler at start; without one, messages go to stderr and the
// answer is MessageAnswer::Closed (as if the box was closed without a button).
#include <functional>
#include <string>

namespace analyser {

enum class MessageKind { Error, Warning, Information, Confirmation };
enum class MessageButtons { Ok, RetryIgnore, OkCancel, YesNo };
enum class MessageAnswer { Ok, Retry, Ignore, Cancel, Yes, No, Closed };

using MessageHandler = std::function<MessageAnswer(MessageKind, const std::string& text, MessageButtons)>;

// Installs handler (an empty one restores the stderr default); returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);

MessageAnswer showMessage(MessageKind kind, const std::string& text,
                          MessageButtons buttons = MessageButtons::Ok);

}  // namespace analyser
