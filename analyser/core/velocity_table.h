#pragma once
// Divo_Velocity.ini: the table of usual velocity factors (rows 1..20; row 0 is the grid's
// header). Section "Velocity Factor": "Quantity" 0 or missing means the built-in table;
// any other value means rows 1..20 come from the keys "Value n" (the factor as typed) and
// "Description n" (the note), a missing key reading as an empty cell. A save writes
// "Quantity"=20 and all twenty rows, whatever they hold.
#include <array>
#include <string>

#include "analyser/core/variables.h"

namespace analyser {

inline constexpr const char* kVelocityFileName = "Divo_Velocity.ini";
inline constexpr int kVelocityRows = 20;

struct VelocityRow {
    std::string factor;   // as typed, locale decimal separator
    std::string note;
};
// Index 1..20 are the rows; index 0 is unused.
using VelocityTable = std::array<VelocityRow, kVelocityRows + 1>;

// The built-in table: rows 1..15 filled ("0.66", "RG 58, ..."), 16..20 empty; factors
// with two decimals and the separator of numberLocaleFor(v).
VelocityTable builtInVelocityTable(const Variables& v);

// Reads the file of v.AppDir (name matched without regard to case); a missing or
// unreadable file gives the built-in table.
VelocityTable loadVelocityTable(const Variables& v);

// Writes the file; on failure shows "Impossible d'écrire dans " + path through the
// message hook and returns false, the previous file kept.
bool saveVelocityTable(const Variables& v, const VelocityTable& table);

}  // namespace analyser
