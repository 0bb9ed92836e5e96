#pragma once
// The INI reader's cut as every target that reads INI text sees it: a value reads as at
// most kMaxValueLength bytes, and as a number it reads as its text would standing alone,
// so that no way of reading takes more of a long value than the cut.
#include <string>

#include "platform/settings/ini_file.h"
#include "fuzz/fuzz_support.h"

namespace fuzzsupport {

// The number the INI layer reads from a value's text standing alone, or fallback.
inline long long numberOfValue(const std::string& value, long long fallback) {
    return platform::IniFile::fromText("/nonexistent/value.ini", "[v]\nv=" + value).readInteger("v", "v", fallback);
}

inline void requireReadWithinTheCut(const platform::IniFile& file, const std::string& section, const std::string& key) {
    const std::string value = file.readString(section, key, "");
    require(value.size() <= platform::IniFile::kMaxValueLength);
    // Only a value the cut shortened could read as another number.
    if (value.size() == platform::IniFile::kMaxValueLength)
        require(file.readInteger(section, key, 7) == numberOfValue(value, 7));
}

inline void requireEveryReadWithinTheCut(const platform::IniFile& file) {
    for (const std::string& section : file.sectionNames())
        for (const std::string& key : file.keyNames(section)) requireReadWithinTheCut(file, section, key);
}

}  // namespace fuzzsupport
