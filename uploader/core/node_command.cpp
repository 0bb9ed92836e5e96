/*
 * Reads a typed node id into 32 bits and builds the two byte strings sent to a node. Both frames
 * keep only the low byte, so ids that differ by a multiple of 256 produce the same frame.
 */
#include "uploader/core/node_command.h"

#include <cstring>

namespace uploader {

namespace {
// The reset command's body, followed by the marker that ends it (not sent). Nodes in the
// field know this value: never change it.
const char kResetPayload[] = "RST+*+";
}  // namespace

std::optional<std::int32_t> ParseNodeId(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = text.size();
    while (end > i && text[end - 1] == ' ') --end;
    if (i == end) return std::nullopt;
    bool negative = false;
    int base = 10;
    if (text[i] == '$') {
        base = 16;
        ++i;
    } else if (end - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == end) return std::nullopt;
    std::int64_t value = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so value fits 32 bits before the next multiplication and the
        // 64-bit arithmetic cannot overflow, however long the text is.
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    // Hexadecimal gives a bit pattern: $FFFFFFFF becomes -1, while decimal 4294967295 fails the
    // signed range check below.
    if (base == 16) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string NodeResetFrame(std::int32_t nodeId) {
    // The marker's position gives the length, 3. The sum covers just those bytes: 0x52 + 0x53 +
    // 0x54 = 0xF9.
    const std::size_t length = std::strstr(kResetPayload, "+*+") - kResetPayload;
    std::string frame = ">>>";
    frame += static_cast<char>(nodeId & 0xFF);
    frame += static_cast<char>(length);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
        frame += kResetPayload[i];
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(kResetPayload[i]));
    }
    frame += static_cast<char>(sum);
    return frame;
}

std::string NodeLoadFrame(std::int32_t nodeId) {
    return std::string("+++++") + static_cast<char>(nodeId & 0xFF);
}

}  // namespace uploader
