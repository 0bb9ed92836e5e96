#include "analyser/core/colours.h"

#include <limits>

#include "platform/settings/ini_file.h"
#include "analyser/core/settings_file.h"

namespace analyser {

const char* const kColourKeys[ColorItemCount] = {"Swr", "Z",      "RL",    "Phase", "Rs", "Xs",
                                                 "Bottom", "Frame", "Ohms", "M1",    "M2", "Swr Mini"};
const char* const kColourSections[ColorTargetCount] = {"Color SCR", "Color BMP", "Color PRN"};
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

void loadColours(Variables& v) {
    const platform::IniFile ini(resolveFileNoCase(v.AppDir, kColoursFileName));
    for (int target = 0; target < ColorTargetCount; ++target) {
        for (int item = 0; item < ColorItemCount; ++item) {
            const long long fallback = static_cast<int32_t>(kDefaultColours[item]);
            long long value = ini.readInteger(kColourSections[target], kColourKeys[item], fallback);
            // The file holds signed 32-bit values; hexadecimal up to FFFFFFFF is the same value.
            if (value > std::numeric_limits<uint32_t>::max() || value < std::numeric_limits<int32_t>::min())
                value = fallback;
            v.Colors[item][target] = static_cast<uint32_t>(value);
        }
    }
}

bool saveColours(const Variables& v) {
    platform::IniFile ini(resolveFileNoCase(v.AppDir, kColoursFileName));
    for (int target = 0; target < ColorTargetCount; ++target)
        for (int item = 0; item < ColorItemCount; ++item)
            ini.writeInteger(kColourSections[target], kColourKeys[item], static_cast<int32_t>(v.Colors[item][target]));
    return saveIniReportingErrors(ini);
}

}  // namespace analyser
