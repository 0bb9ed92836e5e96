// The colour file on any text: every colour is the file's 32-bit value or the item's
// default; saved and loaded again, every colour and every other key stay as they were.
#include "analyser/core/colours.h"

#include "fuzz/analyser/analyser_file_fuzz.h"

using namespace analyser;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = inputText(data, size);
    const platform::IniFile file = iniOf(text);
    Variables v = freshVariables();
    loadColoursFrom(file, v);
    for (int target = 0; target < ColorTargetCount; ++target)
        for (int item = 0; item < ColorItemCount; ++item) {
            const uint32_t colour = v.Colors[item][target];
            const uint32_t fromFile = static_cast<uint32_t>(file.readInteger(kColourSections[target], kColourKeys[item], -1));
            require(colour == kDefaultColours[item] || colour == fromFile);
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
