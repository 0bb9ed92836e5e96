/*
 * Puts a recording lambda in place of the current message handler and hands the old one back at
 * the end.
 */
#include "testing/message_capture.h"

#include <algorithm>

namespace testsupport {

MessageCapture::MessageCapture(platform::MessageAnswer answerToGive) : answer(answerToGive) {
    // The lambda holds this, so nested captures must end in reverse order, or a dead one's handler
    // comes back.
    m_previous = platform::setMessageHandler([this](const platform::Message& message) {
        messages.push_back(message);
        return answer;
    });
}

MessageCapture::~MessageCapture() { platform::setMessageHandler(std::move(m_previous)); }

std::vector<std::string> MessageCapture::texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
}

bool MessageCapture::saw(const std::string& text) const {
    return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m.text == text; });
}

}  // namespace testsupport
