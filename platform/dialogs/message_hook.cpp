/*
 * Keeps one process-wide handler, which setMessageHandler swaps and showMessage calls, and writes
 * to stderr while the slot is empty.
 */
#include "platform/dialogs/message_hook.h"

#include <cstdio>
#include <utility>

namespace platform {

namespace {
// Built on first use, so a handler can be set even from another file's static initialiser.
MessageHandler& handlerSlot() {
    static MessageHandler handler;
    return handler;
}
}  // namespace

MessageHandler setMessageHandler(MessageHandler handler) {
    return std::exchange(handlerSlot(), std::move(handler));
}

MessageAnswer showMessage(const Message& message) {
    if (const auto& handler = handlerSlot()) return handler(message);
    if (message.caption.empty())
        std::fprintf(stderr, "%s\n", message.text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
    return MessageAnswer::Closed;
}

}  // namespace platform
