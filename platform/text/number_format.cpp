/*
 * Turns numbers into text with a locale's separators, and text back into numbers. formatN, formatF
 * and formatGeneral first bring the value into decimal digits plus the position of the point, and
 * rounding and layout then work on those digits, not on the binary value. Values with too many
 * digits before the point share one scientific layout. parseNumber goes the other way: it rewrites
 * the text into a locale-free form and lets from_chars convert that. The functions keep no state;
 * callers pass the separators in, for instance those from systemNumberLocale.
 */
#include "platform/text/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <langinfo.h>
#include <locale.h>

namespace platform {
namespace {

// Caps the precision and the decimals a caller may ask for, and sets how many digits fixedFormat
// takes from a value.
constexpr int kMaxDigits = 18;

// A non-negative finite value as decimal digits: value = 0.d1 d2 ... dn x 10^pointPos.
struct Decimal {
    std::string digits;  // no leading zeros unless the value is zero ("0")
    int pointPos = 0;    // number of digits before the decimal point (may be <= 0)
};

// Needs a finite, non-negative value: "inf" and "nan" hold no 'e' for the search below, so callers
// sort them out first and pass fabs(). 12.5 with three digits prints as "1.25e+01" and gives
// digits "125" and pointPos 2; 0.00125 gives "125" and -2.
Decimal toDecimal(long double magnitude, int significant) {
    Decimal d;
    if (magnitude == 0) {
        d.digits = "0";
        d.pointPos = 1;
        return d;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", significant - 1, magnitude);
    // Stopping at the 'e' keeps the exponent out of the digits. Taking digits only also skips the
    // decimal separator, whatever the C library's locale prints there.
    const char* e = std::strchr(buf, 'e');
    for (const char* c = buf; c != e; ++c)
        if (*c >= '0' && *c <= '9') d.digits += *c;
    // The printed form has one digit before the point, so the position is the exponent plus one.
    d.pointPos = std::atoi(e + 1) + 1;
    return d;
}

// Keeps `keep` digits of d (keep counted from the first digit), rounding halves away from
// zero; may carry into a new leading digit. keep <= 0 may round up to a single 1.
void roundDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first digit lies at least one place below the first dropped one, so the value is under a
    // tenth of the last kept unit and cannot round up. With keep 0 it still can: 0.06 to one
    // decimal becomes 0.1.
    if (keep < 0) {
        d.digits = "0";
        d.pointPos = 1;
        return;
    }
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carries through nines. 9.96 to two digits turns "99" into "00", a 1 goes in front, and
        // pointPos moves from 1 to 2, giving 10.0. The result then has one digit more than keep.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    // With keep 0 and no rounding up no digits are left. Zero is put into its one standard form,
    // so the layout code finds a digit before the point.
    if (d.digits.empty() || d.digits.find_first_not_of('0') == std::string::npos) {
        d.digits = "0";
        d.pointPos = 1;
    }
}

bool isZero(const Decimal& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

// Expects digits without a sign. A separator goes in wherever the digits still to come are a
// multiple of three: before index 3 of "358000".
std::string groupThousands(const std::string& intDigits, char sep) {
    std::string out;
    const std::size_t n = intDigits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += intDigits[i];
    }
    return out;
}

std::string nonFinite(long double value) {
    // Tested first because every comparison with a NaN is false, and it would otherwise come out
    // as INF.
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Mantissa with trailing zeros dropped, then E and the signed exponent.
std::string scientific(bool negative, Decimal d, int significant, char decimalSep, bool plusSign) {
    // d is a copy, so the caller's digits stay as they were. A carry may leave one digit too many,
    // but it is a zero and is dropped below: 999999 to three digits becomes "1000" and prints as
    // 1E+6.
    roundDigits(d, significant);
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) out += decimalSep + digits.substr(1);
    int exponent = d.pointPos - 1;
    out += 'E';
    if (exponent < 0) out += '-';
    else if (plusSign) out += '+';
    out += std::to_string(std::abs(exponent));
    return out;
}

std::string fixedFormat(long double value, int precision, int decimals, const NumberLocale& loc,
                        bool thousands) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (precision > kMaxDigits || precision < 1) precision = precision < 1 ? 1 : kMaxDigits;
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxDigits) decimals = kMaxDigits;
    const bool negative = std::signbit(value);
    Decimal d = toDecimal(std::fabs(value), kMaxDigits);
    if (d.pointPos > precision) return scientific(negative, d, precision, loc.decimalSeparator, true);

    // Not negative here, since larger values have already left. 1234.5678 with precision 6 and 4
    // decimals keeps min(4, 2) = 2 decimals, is rounded to 1234.57 and later filled up to
    // 1234.5700.
    const int kept = std::min(decimals, precision - d.pointPos);  // decimals that carry digits
    roundDigits(d, d.pointPos + kept);
    // Asked again because rounding can add a digit: 999.6 with precision 3 becomes 1000, which no
    // longer fits and prints as 1E+3.
    if (d.pointPos > precision) return scientific(negative, d, precision, loc.decimalSeparator, true);

    std::string intPart, fracPart;
    if (d.pointPos <= 0) {
        intPart = "0";
        // Restores the zeros between the point and the first digit: pointPos -2 with "125" gives
        // "00125".
        fracPart.assign(static_cast<std::size_t>(-d.pointPos), '0');
        fracPart += d.digits;
    } else {
        std::string digits = d.digits;
        if (static_cast<int>(digits.size()) < d.pointPos) digits.resize(static_cast<std::size_t>(d.pointPos), '0');
        intPart = digits.substr(0, static_cast<std::size_t>(d.pointPos));
        fracPart = digits.substr(static_cast<std::size_t>(d.pointPos));
    }
    if (isZero(d)) fracPart.clear();
    if (static_cast<int>(fracPart.size()) > decimals) fracPart.resize(static_cast<std::size_t>(decimals));
    fracPart.resize(static_cast<std::size_t>(decimals), '0');

    // The sign is decided after rounding, so -0.004 with two decimals prints as 0.00.
    std::string out = (negative && !isZero(d)) ? "-" : "";
    out += thousands ? groupThousands(intPart, loc.thousandsSeparator) : intPart;
    if (decimals > 0) out += loc.decimalSeparator + fracPart;
    return out;
}

}  // namespace

NumberLocale systemNumberLocale() {
    NumberLocale result;
    // Reads the user's settings into a separate locale object, so the locale of the running
    // process does not change. Its strings are used only before it is freed.
    locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return result;
    const char* radix = ::nl_langinfo_l(RADIXCHAR, loc);
    const char* group = ::nl_langinfo_l(THOUSEP, loc);
    if (radix != nullptr && std::strlen(radix) == 1) result.decimalSeparator = radix[0];
    if (group != nullptr && group[0] != '\0') {
        unsigned char c = static_cast<unsigned char>(group[0]);
        // The separator is a single char, so a multi-byte one cannot be stored and a blank takes
        // its place.
        result.thousandsSeparator = (std::strlen(group) == 1 && c < 0x80) ? group[0] : ' ';
    } else {
        // The locale names no grouping character, so the counterpart of the decimal separator is
        // used.
        result.thousandsSeparator = result.decimalSeparator == ',' ? '.' : ',';
    }
    if (result.thousandsSeparator == result.decimalSeparator)
        result.thousandsSeparator = result.decimalSeparator == ',' ? '.' : ',';
    ::freelocale(loc);
    return result;
}

std::string formatN(long double value, int precision, int decimals, const NumberLocale& loc) {
    return fixedFormat(value, precision, decimals, loc, true);
}

std::string formatF(long double value, int precision, int decimals, const NumberLocale& loc) {
    return fixedFormat(value, precision, decimals, loc, false);
}

std::string formatI(int64_t value) { return std::to_string(value); }

std::string formatThousands(int64_t value, const NumberLocale& loc) {
    std::string digits = std::to_string(value);
    // The minus is taken off before grouping, or -358000 would print as "-,358,000". Working on
    // the text also covers the lowest int64_t, which has no positive counterpart.
    bool negative = digits[0] == '-';
    if (negative) digits.erase(0, 1);
    return (negative ? "-" : "") + groupThousands(digits, loc.thousandsSeparator);
}

std::string formatGeneral(long double value, const NumberLocale& loc) {
    if (!std::isfinite(value)) return nonFinite(value);
    const bool negative = std::signbit(value) && value != 0;
    Decimal d = toDecimal(std::fabs(value), 15);
    if (isZero(d)) return "0";
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    // pointPos 16 means 10^15 or more. 0.00001 has pointPos -4 and is still written out; 0.000001
    // has -5 and prints as 1E-6.
    if (d.pointPos > 15 || d.pointPos < -4) return scientific(negative, d, 15, loc.decimalSeparator, true);
    std::string out = negative ? "-" : "";
    if (d.pointPos <= 0) {
        out += "0";
        out += loc.decimalSeparator;
        out += std::string(static_cast<std::size_t>(-d.pointPos), '0') + d.digits;
    } else if (static_cast<int>(d.digits.size()) <= d.pointPos) {
        // Puts back zeros that were dropped as trailing but stand before the point: 1200 arrives
        // as "12" with pointPos 4.
        out += d.digits + std::string(static_cast<std::size_t>(d.pointPos) - d.digits.size(), '0');
    } else {
        out += d.digits.substr(0, static_cast<std::size_t>(d.pointPos));
        out += loc.decimalSeparator;
        out += d.digits.substr(static_cast<std::size_t>(d.pointPos));
    }
    return out;
}

bool parseNumber(const std::string& text, long double& value, const NumberLocale& loc) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;

    // from_chars takes '.' only and no leading '+', whatever the locale. With a comma as
    // separator, " +1,5E+3 " becomes "1.5e3" and gives 1500.
    std::string s;  // normalised: '.' as separator, no '+'
    std::size_t i = b;
    auto isDigit = [&](std::size_t k) { return k < e && text[k] >= '0' && text[k] <= '9'; };
    if (i < e && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') s += '-';
        ++i;
    }
    std::size_t mantissaDigits = 0;
    while (isDigit(i)) s += text[i++], ++mantissaDigits;
    if (i < e && (text[i] == '.' || text[i] == loc.decimalSeparator)) {
        s += '.';
        ++i;
        while (isDigit(i)) s += text[i++], ++mantissaDigits;
    }
    // Refuses an empty text, a lone sign and a lone separator.
    if (mantissaDigits == 0) return false;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') s += '-';
            ++i;
        }
        if (!isDigit(i)) return false;
        while (isDigit(i)) s += text[i++];
    }
    // Anything left over refuses the text, such as a thousands separator, a second decimal
    // separator or a unit.
    if (i != e) return false;

    // Converted into a local first, so value changes only on success; from_chars reports a result
    // out of range through ec.
    long double parsed = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace platform
