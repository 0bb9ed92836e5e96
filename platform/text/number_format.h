#pragma once
// Number texts of the analyser's read-outs, with the locale's separators.
//  N(p, d): the value rounded to d decimals, or to p significant digits where that keeps
//           fewer digits, printed with exactly d decimals (zeros fill up) and thousands
//           separators; more than p digits before the decimal point -> scientific notation.
//  F(p, d): the same without thousands separators.
//  I:       a plain integer.
//
// Rounding of these texts: the value is first taken to 18 significant decimal digits (the
// precision of the extended type; p above 18 counts as 18), then rounded on those decimal
// digits with halves away from zero, so 1.0005 computed in binary still shows as 1.001
// with three decimals. A result that shows as zero carries no minus sign.
// Scientific notation: up to p significant digits, trailing zeros dropped, then "E" and
// the exponent with its sign ("1.2345E+20", "-1E+19"), no thousands separators.
// Not-a-number and infinities print as "NAN", "INF" and "-INF".
#include <cstdint>
#include <string>

namespace platform {

struct NumberLocale {
    char decimalSeparator = '.';
    char thousandsSeparator = ',';
};

// The separators of the user's locale (LC_ALL, LC_NUMERIC, LANG); "." and "," when unknown
// or not installed. A thousands separator outside ASCII (a narrow no-break space, for
// instance) becomes a blank; one equal to the decimal separator is replaced.
NumberLocale systemNumberLocale();

std::string formatN(long double value, int precision, int decimals, const NumberLocale& loc);
std::string formatF(long double value, int precision, int decimals, const NumberLocale& loc);
std::string formatI(int64_t value);
// Integer with thousands separators, no decimals ("358,000").
std::string formatThousands(int64_t value, const NumberLocale& loc);
// Shortest general text of a number, up to 15 significant digits, locale separator;
// scientific notation ("1.5E-7", "2E+15") below 0.00001 and from 10^15 on.
std::string formatGeneral(long double value, const NumberLocale& loc);

// Text to number, accepting '.' and the locale's decimal separator; surrounding blanks allowed.
// Accepted form: optional sign, digits with at most one separator (digits on at least one
// side), optional exponent "e"/"E" with optional sign and digits. No thousands separators,
// no hexadecimal, no "inf"/"nan". Independent of the C library's locale.
// Returns false (value untouched) when the text is not a complete number or is out of range.
bool parseNumber(const std::string& text, long double& value, const NumberLocale& loc);

}  // namespace platform
