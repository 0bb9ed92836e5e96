#pragma once
// Commands to one node of the Wirefold home network, sent over the bootloader's port.
//   reset: '>' '>' '>', node id, payload length (3), the 3 payload bytes, their sum
//   load:  '+' '+' '+' '+' '+', node id
// The node id byte is the low 8 bits of the id (300 gives 2C hex, -1 gives FF).
#include <cstdint>
#include <optional>
#include <string>

namespace uploader {

// The id typed by the user: optional blanks, an optional sign and decimal digits, or '$'
// or "0x" and hexadecimal digits; it must fit 32 bits. Nothing else is an id.
std::optional<std::int32_t> ParseNodeId(const std::string& text);

std::string NodeResetFrame(std::int32_t nodeId);
std::string NodeLoadFrame(std::int32_t nodeId);

}  // namespace uploader
