/*
 * Supplies the default graph colours and carries the colour table between memory and its settings
 * file. Loading checks each value on its own, so one bad entry costs only that entry its setting.
 * Colours are unsigned in memory but signed in the file, and the casts on both paths keep the same
 * 32 bits.
 */
#include "analyser/core/colours.h"

#include <limits>

#include "platform/settings/ini_file.h"
#include "analyser/core/settings_file.h"

namespace analyser {

const char* const kColourKeys[ColorItemCount] = {"Swr", "Z",      "RL",    "Phase", "Rs", "Xs",
                                                 "Bottom", "Frame", "Ohms", "M1",    "M2", "Swr Mini"};
const char* const kColourSections[ColorTargetCount] = {"Color SCR", "Color BMP", "Color PRN"};
// Red is the lowest byte: 255 is 0x0000FF, red, while 16711680 is 0xFF0000, blue.
const uint32_t kDefaultColours[ColorItemCount] = {
    255,        // Swr: red
    32768,      // Z: green
    16711680,   // RL: blue
    16711935,   // Phase: fuchsia
    8421504,    // Rs: grey
    8421376,    // Xs: teal
    16777215,   // Bottom: white
    0,          // Frame: black
    8421504,    // Ohms: grey
    255,        // M1: red
    32768,      // M2: green
    65280,      // Swr Mini: lime
};

void setDefaultColours(Variables& v) {
    for (int item = 0; item < ColorItemCount; ++item)
        for (int target = 0; target < ColorTargetCount; ++target) v.Colors[item][target] = kDefaultColours[item];
}

namespace {

bool isHexadecimal(const std::string& text) {
    // Skips one sign, so "-$10" counts as hexadecimal too. The position never exceeds the length,
    // so compare cannot throw on an empty text or a lone sign.
    const std::size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    return text.compare(at, 1, "$") == 0 || text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0;
}

// The file's values are signed 32-bit decimals; hexadecimal may also spell the upper half
// as 80000000..FFFFFFFF, the same colours as the negative decimals.
bool inColourRange(long long value, bool hexadecimal) {
    // The spelling decides the upper limit: 0xFFFFFFFF is accepted, but the same number as decimal
    // 4294967295 is out of range and gives the default.
    const long long highest = hexadecimal ? std::numeric_limits<uint32_t>::max() : std::numeric_limits<int32_t>::max();
    return value >= std::numeric_limits<int32_t>::min() && value <= highest;
}

}  // namespace

void loadColours(Variables& v) {
    loadColoursFrom(platform::IniFile(resolveFileNoCase(v.AppDir, kColoursFileName)), v);
}

void loadColoursFrom(const platform::IniFile& ini, Variables& v) {
    for (int target = 0; target < ColorTargetCount; ++target) {
        for (int item = 0; item < ColorItemCount; ++item) {
            const char* section = kColourSections[target];
            const char* key = kColourKeys[item];
            const long long fallback = static_cast<int32_t>(kDefaultColours[item]);
            long long value = ini.readInteger(section, key, fallback);
            // The number alone no longer shows how it was spelled, so the key is read again as
            // text.
            if (!inColourRange(value, isHexadecimal(ini.readString(section, key, "")))) value = fallback;
            // The conversion wraps modulo 2^32: -1 becomes FFFFFFFF.
            v.Colors[item][target] = static_cast<uint32_t>(value);
        }
    }
}

bool saveColours(const Variables& v) {
    platform::IniFile ini(resolveFileNoCase(v.AppDir, kColoursFileName));
    writeColoursTo(ini, v);
    return saveIniReportingErrors(ini);
}

void writeColoursTo(platform::IniFile& ini, const Variables& v) {
    // Going through int32_t writes FFFFFFFF as -1, which the decimal range check accepts on the
    // next load.
    for (int target = 0; target < ColorTargetCount; ++target)
        for (int item = 0; item < ColorItemCount; ++item)
            ini.writeInteger(kColourSections[target], kColourKeys[item], static_cast<int32_t>(v.Colors[item][target]));
}

}  // namespace analyser
