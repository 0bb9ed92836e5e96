/*
 * Sends each message to the handler held in one process-wide slot, or to stderr while that slot is
 * empty.
 */
#include "message_hook.h"

#include <cstdio>
#include <utility>

namespace analyser {

namespace {
// The function-local static is built on first use, so installing a handler does not depend on
// initialisation order.
MessageHandler& handlerSlot() {
    static MessageHandler handler;
    return handler;
}
}  // namespace

MessageHandler setMessageHandler(MessageHandler handler) {
    return std::exchange(handlerSlot(), std::move(handler));
}

MessageAnswer showMessage(MessageKind kind, const std::string& text, MessageButtons buttons) {
    if (const auto& handler = handlerSlot()) return handler(kind, text, buttons);
    std::fprintf(stderr, "Divo dizuVOZ: %s\n", text.c_str());
    return MessageAnswer::Closed;
}

}  // namespace analyser
