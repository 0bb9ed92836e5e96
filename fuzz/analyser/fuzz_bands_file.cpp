// The band file on any text: every cell is one line of at most the INI value length;
// saved and loaded again, every cell and every other key stay as they were.
#include "analyser/core/bands.h"

#include "fuzz/analyser/analyser_file_fuzz.h"

using namespace analyser;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::IniFile file = iniOf(inputText(data, size));
    Variables v = freshVariables();
    loadBandsFrom(file, v);
    for (int row = kFirstBandRow; row <= kLastBandRow; ++row)
        for (int column = 0; column < BandColumnCount; ++column) {
            const std::string& cell = v.BandTable[column][row];
            require(cell.size() <= platform::IniFile::kMaxValueLength && cell.find_first_of("\r\n") == std::string::npos);
            require(file.hasKey("Bands", bandKey(row, column)) || cell == builtInBandText(row, column, '.'));
        }

    platform::IniFile edited = file;
    writeBandsTo(edited, v);
    const platform::IniFile again = reloaded(edited);
    Variables w = freshVariables();
    loadBandsFrom(again, w);
    for (int row = kFirstBandRow; row <= kLastBandRow; ++row)
        for (int column = 0; column < BandColumnCount; ++column)
            require(w.BandTable[column][row] == v.BandTable[column][row]);
    requireOtherKeysKept(file, again, [](const std::string& section, const std::string& key) {
        if (!sameName(section, "Bands")) return false;
        for (int row = kFirstBandRow; row <= kLastBandRow; ++row)
            for (int column = 0; column < BandColumnCount; ++column)
                if (sameName(key, bandKey(row, column))) return true;
        return false;
    });
    return 0;
}
