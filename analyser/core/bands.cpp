/*
 * Holds the built-in band table and moves the editable copy, BandTable, between memory and the
 * band file. Loading asks the file for each cell under a key composed from row prefix and column
 * suffix, with the built-in text as the fallback; saving walks the same cells and keys in the
 * other direction. Two constant tables, matched to the bands by position or by factor, answer
 * which extender factors suit a row and which texts go with a factor. Rows count from 1
 * throughout, so each lookup in a constant table subtracts 1.
 */
#include "analyser/core/bands.h"

#include "analyser/core/number_text.h"
#include "platform/settings/ini_file.h"
#include "platform/text/number_format.h"
#include "platform/text/rounding.h"
#include "analyser/core/settings_file.h"

namespace analyser {

namespace {
constexpr const char* kBandsSection = "Bands";
}

// Position is the row number, and kBandMultipliers follows the same order, so a row inserted or
// moved here must be moved there too. The key prefixes are part of the file format: changing one
// makes the values saved under it fall back to the built-in text.
const BandRowInfo kBandRowInfo[kLastBandRow] = {
    {"160m", "160 m", {"1.7", "2", "1.81", "1.85"}},
    {"80m", "80 m", {"3.4", "3.9", "3.5", "3.8"}},
    {"60m", "60 m", {"5", "5.5", "5.1", "5.2"}},
    {"40m", "40 m", {"6.9", "7.2", "7", "7.1"}},
    {"30m", "30 m", {"10", "10.3", "10.1", "10.15"}},
    {"20m", "20 m", {"13.9", "14.5", "14", "14.35"}},
    {"17m", "17 m", {"17.95", "18.3", "18.068", "18.168"}},
    {"15m", "15 m", {"19.8", "21.6", "21", "21.45"}},
    {"12m", "12 m", {"24.7", "25.1", "24.89", "24.99"}},
    {"10m", "10 m", {"27.9", "29.8", "28", "29.7"}},
    {"6m", "6 m", {"49.9", "52", "50.2", "51.2"}},
    {"4m", "4 m", {"70", "71", "70.2", "70.8"}},
    {"2m", "2 m", {"143.9", "146.1", "144", "146"}},
    {"70cm", "70 cm", {"429", "441", "430", "440"}},
    {"23cm", "23 cm", {"1230", "1310", "1240", "1300"}},
    {"13cm", "13 cm", {"2400", "2500", "2410", "2490"}},
    {"Personal 1", "Perso. 1", {"88", "108", "90", "98"}},
    {"Personal 2", "Perso. 2", {"88", "108", "90", "98"}},
    {"Personal 3", "Perso. 3", {"88", "108", "90", "98"}},
};

const char* const kBandColumnKeys[BandColumnCount] = {"Start", "Stop", "M1", "M2"};

namespace {

struct MultiplierRange {
    int lowest, highest;
};
// Rows 1..19 in order: the factors each band can be swept with.
constexpr MultiplierRange kBandMultipliers[kLastBandRow] = {
    {1, 1}, {1, 1},                        // 160 m, 80 m
    {1, 4}, {1, 4},                        // 60 m, 40 m
    {1, 8}, {1, 8}, {1, 8},                // 30 m, 20 m, 17 m
    {1, 16}, {1, 16}, {1, 16}, {1, 16}, {1, 16}, {1, 16},   // 15 m .. 2 m
    {4, 16}, {8, 16}, {16, 16},            // 70 cm, 23 cm, 13 cm
    {1, 8}, {1, 8}, {1, 8},                // personal bands
};
constexpr int kFirstPersonalRow = 17;

constexpr ExtenderSetting kExtenderSettings[] = {
    {1, "1", "180", "1 - 180 Mhz", "( Hardware )"},
    {4, "4", "720", "4 - 720 Mhz", "( Hardware + Extender x 4 )"},
    {8, "8", "1440", "8 - 1440 Mhz", "( Hardware + Extender x 8 )"},
    {16, "16", "2880", "16 - 2880 Mhz", "( Hardware + Extender x 16 )"},
};

}  // namespace

// Both bounds are inclusive and row must be 1..19, as nothing checks the index. Row 14 (70 cm) has
// {4, 16}: factor 1 is refused, 4, 8 and 16 are accepted.
bool bandAllowed(int row, int multiplier) {
    const MultiplierRange& range = kBandMultipliers[row - 1];
    return multiplier >= range.lowest && multiplier <= range.highest;
}

bool bandItemEnabled(int row, int multiplier) { return row >= kFirstPersonalRow || bandAllowed(row, multiplier); }

const ExtenderSetting& extenderSetting(int multiplier) {
    for (const ExtenderSetting& setting : kExtenderSettings)
        if (setting.multiplier == multiplier) return setting;
    // The fallback is taken by position, so the setting for factor 1 must stay first.
    return kExtenderSettings[0];
}

std::string fullRangeStartText(const Variables& v) {
    return platform::formatF(static_cast<long double>(v.FMinHz) / 1000000 * v.Multiplier, 18, 1, numberLocaleFor(v));
}

std::string fullRangeEndText(const Variables& v) {
    // A tie goes to the even neighbour: 180.5 gives "180", 181.5 gives "182".
    return std::to_string(static_cast<long long>(
        platform::roundHalfEven(static_cast<long double>(v.FMaxHz) / 1000000 * v.Multiplier)));
}

std::string bandKey(int row, int column) {
    return std::string(kBandRowInfo[row - 1].keyPrefix) + " " + kBandColumnKeys[column];
}

std::string builtInBandText(int row, int column, char decimalSeparator) {
    std::string text = kBandRowInfo[row - 1].builtIn[column];
    for (char& c : text)
        if (c == '.') c = decimalSeparator;
    return text;
}

void LoadBands(Variables& v) {
    loadBandsFrom(platform::IniFile(resolveFileNoCase(v.AppDir, kBandsFileName)), v);
}

void loadBandsFrom(const platform::IniFile& ini, Variables& v) {
    // The separator affects only the fallback texts; a value found in the file keeps whichever
    // separator it was written with.
    const char separator = numberLocaleFor(v).decimalSeparator;
    // BandTable is indexed column first and by the row number itself, without the subtraction the
    // constant tables need.
    for (int row = kFirstBandRow; row <= kLastBandRow; ++row)
        for (int column = 0; column < BandColumnCount; ++column)
            v.BandTable[column][row] =
                ini.readString(kBandsSection, bandKey(row, column), builtInBandText(row, column, separator));
}

bool saveBands(const Variables& v) {
    platform::IniFile ini(resolveFileNoCase(v.AppDir, kBandsFileName));
    writeBandsTo(ini, v);
    return saveIniReportingErrors(ini);
}

void writeBandsTo(platform::IniFile& ini, const Variables& v) {
    for (int row = kFirstBandRow; row <= kLastBandRow; ++row)
        for (int column = 0; column < BandColumnCount; ++column)
            ini.writeString(kBandsSection, bandKey(row, column), v.BandTable[column][row]);
}

}  // namespace analyser
