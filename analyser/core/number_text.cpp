/*
 * Builds the locale that number texts are read and written with, and reports typed text that fails
 * to parse in an error box.
 */
#include "analyser/core/number_text.h"

#include "platform/dialogs/message_hook.h"

namespace analyser {

platform::NumberLocale numberLocaleFor(const Variables& v) {
    platform::NumberLocale loc = platform::systemNumberLocale();
    if (v.DecimalChar.size() == 1) {
        loc.decimalSeparator = v.DecimalChar[0];
        // The two separators must differ or a number could not be read back: a decimal "," on a
        // locale that groups with "," switches grouping to ".".
        if (loc.thousandsSeparator == loc.decimalSeparator)
            loc.thousandsSeparator = loc.decimalSeparator == ',' ? '.' : ',';
    }
    return loc;
}

std::string notANumberMessage(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

void reportNotANumber(const std::string& text) {
    platform::showMessage(platform::MessageKind::Error, notANumberMessage(text));
}

bool readTypedNumber(const std::string& text, const Variables& v, long double& value) {
    if (platform::parseNumber(text, value, numberLocaleFor(v))) return true;
    reportNotANumber(text);
    return false;
}

}  // namespace analyser
