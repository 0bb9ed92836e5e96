#pragma once
// Records every message box while alive, instead of showing it, and answers each with
// `answer`; the handler in force before comes back on destruction.
#include <string>
#include <vector>

#include "platform/dialogs/message_hook.h"

namespace testsupport {

class MessageCapture {
public:
    explicit MessageCapture(platform::MessageAnswer answer = platform::MessageAnswer::Ok);
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<std::string> texts() const;
    bool saw(const std::string& text) const;

    std::vector<platform::Message> messages;
    platform::MessageAnswer answer;

private:
    platform::MessageHandler m_previous;
};

}  // namespace testsupport
