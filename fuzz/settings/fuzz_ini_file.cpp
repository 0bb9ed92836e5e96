// The INI reader and writer on any file: read every key, write one key, reload the text
// a save would write. Without a write the text comes back byte for byte; after it the
// written key reads back as written and every other key reads as before. Every value
// reads within the cut, as text and as a number (ini_cut.h). Further writes and deletions
// follow; after each one, the object written to answers every question as the text it
// would save does when read afresh (its index of sections and keys kept in step).
// Input: the file's text, optionally followed by "\0section\0key\0value" for the write
// (without it, the last key of the first section gets a new value), then by up to eight
// more "\0section\0key\0value", each a write, or a deletion of the key when the value is
// "\x7f".
#include "platform/settings/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/settings/ini_cut.h"

using platform::IniFile;

namespace {

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// What reading gives for a written value: line breaks as blanks, blanks around it gone, cut.
std::string asRead(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    // Cut at the limit, less the blanks the cut leaves at its end.
    return trimmed(trimmed(value).substr(0, IniFile::kMaxValueLength));
}

using Snapshot = std::map<std::pair<std::string, std::string>, std::string>;  // lower-case names

Snapshot everything(const IniFile& ini) {
    Snapshot all;
    for (const std::string& section : ini.sectionNames()) {
        if (section.find_first_of("\r\n") != std::string::npos) std::abort();
        for (const std::string& key : ini.keyNames(section)) {
            const std::string value = ini.readString(section, key, "a");
            if (value != ini.readString(section, key, "b")) std::abort();
            if ((key + value).find_first_of("\r\n") != std::string::npos) std::abort();
            if (!ini.hasKey(section, key)) std::abort();
            fuzzsupport::requireReadWithinTheCut(ini, section, key);
            all[{lower(section), lower(key)}] = value;
        }
    }
    return all;
}

std::vector<std::string> splitAtNul(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t nul = s.find('\0', start);
        parts.push_back(s.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos) return parts;
        start = nul + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = splitAtNul(std::string(reinterpret_cast<const char*>(data), size));
    const std::string& text = parts[0];
    const IniFile original = IniFile::fromText("/nonexistent/fuzz.ini", text);
    if (original.text() != text) std::abort();   // nothing written: every byte kept
    const Snapshot before = everything(original);

    std::string section, key, value = "written";
    if (parts.size() >= 4) {
        section = parts[1];
        key = parts[2];
        value = parts[3];
    } else {
        const std::vector<std::string> sections = original.sectionNames();
        if (sections.empty()) return 0;
        section = sections.front();
        const std::vector<std::string> keys = original.keyNames(section);
        key = keys.empty() ? "New Key" : keys.back();
    }

    IniFile edited = original;
    const bool written = edited.writeString(section, key, value);
    const IniFile reloaded = IniFile::fromText("/nonexistent/fuzz.ini", edited.text());
    const Snapshot after = everything(reloaded);
    if (everything(edited) != after) std::abort();
    if (!written) {
        if (edited.text() != text) std::abort();   // a refused write changes nothing
    } else {
        if (!reloaded.hasKey(section, key) || reloaded.readString(section, key, "") != asRead(value)) std::abort();
        const std::pair<std::string, std::string> writtenName{lower(trimmed(section)), lower(trimmed(key))};
        for (const auto& [name, oldValue] : before) {
            if (name == writtenName) continue;
            auto it = after.find(name);
            if (it == after.end() || it->second != oldValue) std::abort();
        }
    }

    for (std::size_t at = 4; at + 2 < parts.size() && at < 4 + 3 * 8; at += 3) {
        if (parts[at + 2] == "\x7f") {
            edited.deleteKey(parts[at], parts[at + 1]);
            if (edited.hasKey(parts[at], parts[at + 1])) std::abort();
        } else {
            edited.writeString(parts[at], parts[at + 1], parts[at + 2]);
        }
        if (everything(edited) != everything(IniFile::fromText("/nonexistent/fuzz.ini", edited.text()))) std::abort();
    }
    return 0;
}
