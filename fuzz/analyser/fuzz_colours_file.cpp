// The colour file on any text: every colour is the file's value when that is a whole
// number of 32 bits (signed decimal; hexadecimal, "$" or "0x", may also spell 80000000 to
// FFFFFFFF), else the item's default; saved and loaded again, every colour and every other
// key stay as they were. Colour values read within the INI reader's cut (ini_cut.h).
#include "analyser/core/colours.h"

#include <cstdint>
#include <string>

#include "fuzz/analyser/analyser_file_fuzz.h"
#include "fuzz/settings/ini_cut.h"

using namespace analyser;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = inputText(data, size);
    const platform::IniFile file = iniOf(text);
    Variables v = freshVariables();
    loadColoursFrom(file, v);
    for (int target = 0; target < ColorTargetCount; ++target)
        for (int item = 0; item < ColorItemCount; ++item) {
            const char* section = kColourSections[target];
            const char* key = kColourKeys[item];
            requireReadWithinTheCut(file, section, key);
            // A number the INI layer reads gives the same value whatever the fallback.
            const long long value = file.readInteger(section, key, 0);
            const bool number = value == file.readInteger(section, key, 1);
            std::string text = file.readString(section, key, "");
            if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.erase(0, 1);
            const bool hexadecimal = text.starts_with("$") || text.starts_with("0x") || text.starts_with("0X");
            const bool fits = value >= INT32_MIN && value <= (hexadecimal ? 0xFFFFFFFFLL : INT32_MAX);
            require(v.Colors[item][target] == (number && fits ? static_cast<uint32_t>(value) : kDefaultColours[item]));
        }

    platform::IniFile edited = file;
    writeColoursTo(edited, v);
    const platform::IniFile again = reloaded(edited);
    Variables w = freshVariables();
    loadColoursFrom(again, w);
    for (int target = 0; target < ColorTargetCount; ++target)
        for (int item = 0; item < ColorItemCount; ++item) require(w.Colors[item][target] == v.Colors[item][target]);
    requireOtherKeysKept(file, again, [](const std::string& section, const std::string& key) {
        for (int target = 0; target < ColorTargetCount; ++target)
            for (int item = 0; item < ColorItemCount; ++item)
                if (sameName(section, kColourSections[target]) && sameName(key, kColourKeys[item])) return true;
        return false;
    });
    return 0;
}
