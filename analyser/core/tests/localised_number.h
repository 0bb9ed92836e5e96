#pragma once
// Expected numbers in tests are written with "." and ","; the program shows the user's
// separators.
#include <string>
#include <string_view>

#include "platform/text/number_format.h"

namespace analyser::test {

inline std::string localised(std::string_view text) {
    const platform::NumberLocale loc = platform::systemNumberLocale();
    std::string out;
    for (char c : text) out += c == ',' ? loc.thousandsSeparator : c == '.' ? loc.decimalSeparator : c;
    return out;
}

// The same for a text whose commas are punctuation, not thousands separators: only its
// decimal points change.
inline std::string localisedDecimals(std::string_view text) {
    const char decimal = platform::systemNumberLocale().decimalSeparator;
    std::string out;
    for (char c : text) out += c == '.' ? decimal : c;
    return out;
}

}  // namespace analyser::test
