/*
 * Reduces target output to displayable text; a CR LF pair yields one new line, since the LF is
 * dropped.
 */
#include "uploader/core/terminal_text.h"

namespace uploader {

std::string terminalText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b <= 0x7E) text += c;
        else if (b == '\r') text += '\n';
    }
    return text;
}

}  // namespace uploader
