/*
 * Turns the text of a number edit into a value and back, with '.' as decimal separator whatever
 * the desktop's language. Parsing reports failure as nullopt and leaves the fallback to the
 * caller. FormatFloatMask lets the platform format the number and then trims and pads the text to
 * fit the mask.
 */
#include "viewer/controls/number_text.h"

#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "platform/text/number_format.h"

namespace viewer {
namespace {
const platform::NumberLocale kDot{'.', ','};
}

std::optional<long double> TextToFloat(const QString& text) {
    long double v = 0;
    if (!platform::parseNumber(text.toStdString(), v, kDot) || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int32_t> TextToInt(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    if (i >= t.size()) return std::nullopt;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i].unicode() - '0');
        // Checked at each digit, so v cannot overflow 64 bits however long the text. The + 1 lets
        // 2147483648 through, which is valid only with a minus; the range check below decides.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(v);
}

QString FormatFloatMask(const QString& mask, long double value) {
    const QString section = mask.section(';', 0, 0);
    const int dot = section.indexOf('.');
    const QString intPart = dot < 0 ? section : section.left(dot);
    const QString fracPart = dot < 0 ? QString() : section.mid(dot + 1);
    int forced = 0, optional = 0;
    for (QChar c : fracPart) {
        // A '0' makes every '#' before it forced too: "0.0#0" has three forced decimals.
        if (c == '0') forced = forced + optional + 1, optional = 0;
        else if (c == '#') ++optional;
    }
    const int decimals = forced + optional;
    const bool thousands = intPart.contains(',');
    int intDigits = 0;
    for (QChar c : intPart)
        if (c == '0') ++intDigits;

    std::string s = thousands ? platform::formatN(value, 18, decimals, kDot)
                              : platform::formatF(value, 18, decimals, kDot);
    QString out = QString::fromStdString(s);
    // An exponent form or a value that is not finite has no digits to fit to the mask.
    if (out.contains('E') || !std::isfinite(value)) return out;
    if (decimals > forced && out.contains('.')) {
        int keep = out.size();
        // Only the optional decimals may go. With "#,##0.0#", 1234.5 is formatted as "1,234.50"
        // and loses one zero.
        int cut = decimals - forced;
        while (cut > 0 && out[keep - 1] == '0') --keep, --cut;
        out.truncate(keep);
        if (out.endsWith('.')) out.chop(1);
    }
    // The mask's zeros before the point set the fewest integer digits ("#.00" shows ".50").
    const bool negative = out.startsWith('-');
    QString body = negative ? out.mid(1) : out;
    const int point = body.indexOf('.');
    QString whole = point < 0 ? body : body.left(point);
    const QString rest = point < 0 ? QString() : body.mid(point);
    if (intDigits == 0 && whole == "0") whole.clear();
    while (whole.count(QRegularExpression("[0-9]")) < intDigits) whole.prepend('0');
    // The sign was set aside for the padding, so -5 under "000" gives "-005".
    return (negative ? "-" : "") + whole + rest;
}

QString FloatToGeneral(long double value) {
    return QString::fromStdString(platform::formatGeneral(value, kDot));
}

}  // namespace viewer
