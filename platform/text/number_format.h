#pragma once
// Number texts of the analyser's read-outs, with the locale's separators.
//  N(p, d): the value rounded to d decimals, or to p significant digits where that keeps
//           fewer digits, printed with exactly d decimals (zeros fill up) and thousands
//           separators; more than p digits before the decimal point -> scientific notation.
//  F(p, d): the same without thousands separators.
//  I:       a plain integer.
#include <cstdint>
#include <string>

namespace platform {

struct NumberLocale {
    char decimalSeparator = '.';
    char thousandsSeparator = ',';
};

// The separators of the user's locale (LC_NUMERIC / LANG); "." and "," when unknown.
NumberLocale systemNumberLocale();

std::string formatN(long double value, int precision, int decimals, const NumberLocale& loc);
std::string formatF(long double value, int precision, int decimals, const NumberLocale& loc);
std::string formatI(int64_t value);
// Integer with thousands separators, no decimals ("358,000").
std::string formatThousands(int64_t value, const NumberLocale& loc);
// Shortest general text of a number, up to 15 significant digits, locale separator.
std::string formatGeneral(long double value, const NumberLocale& loc);

// Text to number, accepting '.' and the locale's decimal separator; surrounding blanks allowed.
// Returns false (value untouched) when the text is not a complete number.
bool parseNumber(const std::string& text, long double& value, const NumberLocale& loc);

}  // namespace platform
