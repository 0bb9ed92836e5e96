#pragma once
// Divo_Bands.ini: the predefined band table (rows 1..19 of BandTable; columns start, stop,
// marker 1, marker 2, each a frequency in MHz kept as text).
//
// File: section "Bands", 76 keys: the row's key prefix, a blank, then "Start", "Stop",
// "M1" or "M2" ("160m Start" .. "Personal 3 M2"). Values are stored and read unchanged.
// A missing file or key gives the built-in value with the locale's decimal separator.
#include <string>

#include "analyser/core/variables.h"
#include "platform/settings/ini_file.h"

namespace analyser {

inline constexpr const char* kBandsFileName = "Divo_Bands.ini";
inline constexpr int kFirstBandRow = 1;
inline constexpr int kLastBandRow = 19;

struct BandRowInfo {
    const char* keyPrefix;       // "160m" .. "Personal 3"
    const char* label;           // grid label and menu caption: "160 m" .. "Perso. 3"
    const char* builtIn[BandColumnCount];   // MHz, with a '.' as decimal separator
};

// Row r (1..19) is kBandRowInfo[r - 1].
extern const BandRowInfo kBandRowInfo[kLastBandRow];
// Key suffix of each column: "Start", "Stop", "M1", "M2".
extern const char* const kBandColumnKeys[BandColumnCount];

// "160m Start" and so on, for row 1..19 and a column.
std::string bandKey(int row, int column);
// The built-in text of a cell with the given decimal separator ("1.81" or "1,81").
std::string builtInBandText(int row, int column, char decimalSeparator);

// The extender factors a band row may be swept with: its item refuses the others. The
// band items of rows 1..16 are enabled exactly for these factors; the personal bands
// (rows 17..19) stay enabled whatever the factor, though they refuse it above 8.
bool bandAllowed(int row, int multiplier);
bool bandItemEnabled(int row, int multiplier);
// The 160 - 10 m span: without an extender only.
inline bool span160To10Allowed(int multiplier) { return multiplier <= 1; }

// What each extender setting puts into the range edits, the full-range item's caption
// and the hardware text of the window caption.
struct ExtenderSetting {
    int multiplier;
    const char* startText;          // MHz
    const char* endText;            // MHz
    const char* fullRangeCaption;   // caption of N1a180mhz
    const char* hardwareText;
};
// For the factors 1, 4, 8 and 16; any other factor gives the setting of 1.
const ExtenderSetting& extenderSetting(int multiplier);

// Range edit texts of the full-range item: start FMinHz x factor in MHz with one decimal
// ("0.1", "1.6"; the separator of numberLocaleFor), end Round(FMaxHz / 1e6 x factor).
std::string fullRangeStartText(const Variables& v);
std::string fullRangeEndText(const Variables& v);

// Start-up: rows 1..19 of v.BandTable from the band file in v.AppDir. Uses the decimal
// separator of v.DecimalChar (or the locale's) for the built-in texts.
void LoadBands(Variables& v);
// The same from a band file already read.
void loadBandsFrom(const platform::IniFile& ini, Variables& v);

// Writes all 76 keys from v.BandTable. On failure shows "Impossible d'écrire dans " + path
// through the message hook and returns false, the previous file kept.
bool saveBands(const Variables& v);
// The 76 keys saveBands writes, into ini (not saved).
void writeBandsTo(platform::IniFile& ini, const Variables& v);

}  // namespace analyser
