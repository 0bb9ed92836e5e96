/*
 * Supplies the table of velocity factors from built-in rows or from an INI file, and writes it
 * back. Loading asks for "Quantity" first and uses the built-in rows when it is 0; otherwise the
 * file alone fills the table, without mixing in built-in rows. Loading and saving build their keys
 * with the same two helpers and look the file up in the same way, so a saved table reads back
 * unchanged.
 */
#include "analyser/core/velocity_table.h"

#include "analyser/core/number_text.h"
#include "analyser/core/settings_file.h"
#include "platform/settings/ini_file.h"
#include "platform/text/number_format.h"

namespace analyser {

namespace {

constexpr const char* kSection = "Velocity Factor";

struct BuiltInRow {
    double factor;
    const char* note;
};
// The position gives the row: the first entry becomes row 1. At most kVelocityRows entries fit,
// because builtInVelocityTable indexes the table without a check.
constexpr BuiltInRow kBuiltIn[] = {
    {0.66, "RG 58, 122, 174, 213, 214, 217, 218, 219, 8"},
    {0.80, "RG 213 Foam"},
    {0.81, "CATV Hardline"},
    {0.85, "Aircom +"},
    {0.86, "Ecoflex"},
    {0.92, "Ligne Ouverte 600 ohms"},
    {0.83, "AirCell7"},
    {0.66, "H-1 , H-3"},
    {0.84, "H-100"},
    {0.83, "H-2000flex, H-1000 pope"},
    {0.55, "RG 55"},
    {0.69, "RG 141"},
    {0.70, "RG 142, RG 178"},
    {0.66, "KX4"},
    {0.81, "H-155"},
};

std::string valueKey(int row) { return "Value " + std::to_string(row); }
std::string descriptionKey(int row) { return "Description " + std::to_string(row); }

}  // namespace

VelocityTable builtInVelocityTable(const Variables& v) {
    const platform::NumberLocale loc = numberLocaleFor(v);
    VelocityTable table;
    int row = 1;
    for (const BuiltInRow& entry : kBuiltIn) {
        // Factors are kept as numbers and formatted here so that they follow the locale: 0.80
        // becomes "0,80" with a comma.
        table[row].factor = platform::formatF(entry.factor, 2, 2, loc);
        table[row].note = entry.note;
        ++row;
    }
    return table;
}

VelocityTable loadVelocityTable(const Variables& v) {
    const platform::IniFile ini(resolveFileNoCase(v.AppDir, kVelocityFileName));
    // The default 0 makes a missing key, section or file behave like an explicit 0.
    if (ini.readInteger(kSection, "Quantity", 0) == 0)
        return builtInVelocityTable(v);
    VelocityTable table;
    for (int row = 1; row <= kVelocityRows; ++row) {
        table[row].factor = ini.readString(kSection, valueKey(row), "");
        table[row].note = ini.readString(kSection, descriptionKey(row), "");
    }
    return table;
}

bool saveVelocityTable(const Variables& v, const VelocityTable& table) {
    platform::IniFile ini(resolveFileNoCase(v.AppDir, kVelocityFileName));
    // Without a non-zero Quantity the next load would ignore the rows written below.
    ini.writeInteger(kSection, "Quantity", kVelocityRows);
    for (int row = 1; row <= kVelocityRows; ++row) {
        ini.writeString(kSection, valueKey(row), table[row].factor);
        ini.writeString(kSection, descriptionKey(row), table[row].note);
    }
    return saveIniReportingErrors(ini);
}

}  // namespace analyser
