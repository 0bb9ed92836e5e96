#pragma once
// Number texts of the viewer's edits; "." is the decimal separator throughout.
#include <cstdint>
#include <optional>

#include <QString>

namespace viewer {

// A finite number written with "." (blanks around it allowed); nullopt otherwise,
// also for a value beyond the extended range.
std::optional<long double> TextToFloat(const QString& text);
// A whole number within 32 bits (sign allowed); nullopt otherwise.
std::optional<int32_t> TextToInt(const QString& text);
// Float format mask of the "0.000" / "#,##0.0#" kind: '0' forces a digit, '#' shows one
// when needed, ',' in the integer part groups thousands; other characters are copied.
QString FormatFloatMask(const QString& mask, long double value);
// Shortest general form, up to 15 significant digits ("0.1", "30", "12.345").
QString FloatToGeneral(long double value);

}  // namespace viewer
