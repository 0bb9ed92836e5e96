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

}  // namespace analyser::test
