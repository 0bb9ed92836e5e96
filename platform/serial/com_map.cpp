/*
 * Converts between stored settings entries and the COM map. ParseComMap and ComMapEditFor apply
 * the same two checks, one on the key and one on the path, so whatever is written can be read
 * back. The settings store itself is not touched here: the caller supplies its contents and
 * carries out the edit.
 */
#include "platform/serial/com_map.h"

#include <algorithm>

namespace platform {

std::optional<int> ComNumberOfKey(std::string_view key) {
    // At most three digits remain after the prefix, so number cannot exceed 999 below.
    if (key.size() < 4 || key.size() > 6) return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = key[i];
        // Setting bit 0x20 folds capitals: 'C' (0x43) becomes 'c' (0x63).
        if ((c | 0x20) != "com"[i]) return std::nullopt;
    }
    int number = 0;
    for (char c : key.substr(3)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // Leading zeros pass, so "COM003" gives 3.
    if (number < 1 || number > kMaxComNumber) return std::nullopt;
    return number;
}

std::string ComMapKey(int comNumber) { return "COM" + std::to_string(comNumber); }

bool IsComMapPath(std::string_view path) {
    if (path.empty() || path[0] != '/' || path.size() > kMaxComMapPathLength) return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

ComMap ParseComMap(const SettingEntries& stored) {
    ComMap map;
    for (const auto& [key, value] : stored) {
        const std::optional<int> number = ComNumberOfKey(key);
        if (number && IsComMapPath(value)) map[*number] = value;
    }
    return map;
}

ComMapEdit ComMapEditFor(const std::vector<std::string>& storedKeys, const ComMap& map) {
    ComMapEdit edit;
    for (const auto& [number, path] : map) {
        if (ComNumberOfKey(ComMapKey(number)) && IsComMapPath(path)) edit.write.emplace_back(ComMapKey(number), path);
    }
    for (const std::string& key : storedKeys) {
        const std::optional<int> number = ComNumberOfKey(key);
        if (!number) continue;
        // Compared by exact spelling, so "COM03" goes when "COM3" is written.
        const bool written = std::any_of(edit.write.begin(), edit.write.end(),
                                         [&](const auto& entry) { return entry.first == key; });
        if (!written) edit.remove.push_back(key);
    }
    return edit;
}

}  // namespace platform
