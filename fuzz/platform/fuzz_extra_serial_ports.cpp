// EXTRA_SERIAL_PORTS of any value: one path for each entry between colons that is not
// empty, in order; each path absolute and normal (no empty, "." or ".." part; a trailing
// slash may stay), and an entry that already was so is taken as it is.
#include "platform/serial/port_catalogue.h"

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

using fuzzsupport::require;

namespace {

std::vector<std::string> parts(const std::string& text, char separator) {
    std::vector<std::string> found;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        found.push_back(text.substr(start, end - start));
    found.push_back(text.substr(start));
    return found;
}

bool normalAbsolute(const std::string& path) {
    // The root: the library keeps a run of slashes alone as it is, as POSIX lets it.
    if (!path.empty() && path.find_first_not_of('/') == std::string::npos) return true;
    if (path.empty() || path[0] != '/') return false;
    const std::vector<std::string> names = parts(path.substr(1), '/');
    for (std::size_t i = 0; i < names.size(); ++i)
        if ((names[i].empty() && i + 1 < names.size()) || names[i] == "." || names[i] == "..") return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string list(reinterpret_cast<const char*>(data), size);
    if (list.find('\0') != std::string::npos) return 0;   // an environment value ends at NUL
    std::vector<std::string> entries;
    for (const std::string& entry : parts(list, ':'))
        if (!entry.empty()) entries.push_back(entry);

    const std::vector<std::string> paths = platform::extraPortPaths(list);
    require(paths.size() == entries.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        require(normalAbsolute(paths[i]));
        if (normalAbsolute(entries[i])) require(paths[i] == entries[i]);
    }
    return 0;
}
