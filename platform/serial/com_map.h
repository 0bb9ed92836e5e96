#pragma once
// The COM map: which device stands behind each port name "COMn", as the programs keep it
// in their settings, one "COMn=path" entry per number. One rule for every program:
//  - a key is "COM" (any case) followed by 1 to 3 decimal digits giving 1 to 255;
//  - a path is absolute ("/..."), at most kMaxComMapPathLength bytes, without control
//    characters;
//  - entries that break the rule are no map entries: reading ignores them, writing leaves
//    them where they are (a settings group may hold other keys).
// The map itself holds only what the user chose (see PortCatalogue::remember).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using ComMap = std::map<int, std::string>;  // COM number -> device path
using SettingEntries = std::vector<std::pair<std::string, std::string>>;  // key, value as stored

constexpr int kMaxComNumber = 255;  // the programs keep the number in one byte
constexpr std::size_t kMaxComMapPathLength = 4095;

std::optional<int> ComNumberOfKey(std::string_view key);  // "COM3", "com3" -> 3
std::string ComMapKey(int comNumber);                     // 3 -> "COM3"
bool IsComMapPath(std::string_view path);

// The map in the stored entries of a settings group; of two keys for one number, the later.
ComMap ParseComMap(const SettingEntries& stored);

// What turns a group holding storedKeys into one holding map, other keys untouched: first
// remove the keys listed, then write the entries (the canonical key of each valid entry).
// Removed are the map keys whose number map no longer holds and other spellings of a
// number it holds ("com3" when "COM3" is written).
struct ComMapEdit {
    std::vector<std::string> remove;
    SettingEntries write;
};
ComMapEdit ComMapEditFor(const std::vector<std::string>& storedKeys, const ComMap& map);

}  // namespace platform
