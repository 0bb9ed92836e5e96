#pragma once
// What the Monitor shows of bytes from the target: printable ASCII (0x20..0x7E) as it is,
// each carriage return as a new line ('\n'), every other byte dropped. Bytes may come in
// any pieces: the text of the pieces, one after the other, is the text of the whole.
#include <string>
#include <string_view>

namespace uploader {

std::string terminalText(std::string_view bytes);

}  // namespace uploader
