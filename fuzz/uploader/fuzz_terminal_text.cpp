// The Monitor's text of any bytes from the target: only printable ASCII and line breaks,
// every printable byte kept in order, a line break where each carriage return was, and the
// same text whatever pieces the bytes come in (the first byte chooses a cut).
#include "uploader/core/terminal_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string text = uploader::terminalText(bytes);

    // The printable bytes, and before how many of them each line break falls.
    std::string printable, shown;
    std::vector<std::size_t> returns, breaks;
    for (const char c : bytes) {
        if (c >= 0x20 && c <= 0x7E) printable += c;
        else if (c == '\r') returns.push_back(printable.size());
    }
    for (const char c : text) {
        if (c == '\n') {
            breaks.push_back(shown.size());
            continue;
        }
        if (c < 0x20 || c > 0x7E) std::abort();
        shown += c;
    }
    if (shown != printable || breaks != returns) std::abort();

    const std::size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
    if (uploader::terminalText(bytes.substr(0, cut)) + uploader::terminalText(bytes.substr(cut)) != text) std::abort();
    return 0;
}
