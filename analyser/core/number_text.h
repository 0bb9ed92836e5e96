#pragma once
// The analyser's number texts: the one locale every read-out, edit and file of the
// analyser formats and reads its numbers with, and the reading of a typed number.
#include <string>

#include "analyser/core/variables.h"
#include "platform/text/number_format.h"

namespace analyser {

// The separators for number texts: v.DecimalChar when start-up has set it, else the
// locale's; the thousands separator is never the decimal one.
platform::NumberLocale numberLocaleFor(const Variables& v);

// The run-time library's message for a text that is not a number, and its error box.
std::string notANumberMessage(const std::string& text);
void reportNotANumber(const std::string& text);
// A typed number ("." or the decimal separator of v); false, after the error box, when the
// text is not one.
bool readTypedNumber(const std::string& text, const Variables& v, long double& value);

}  // namespace analyser
