/*
 * Converts between marker frequencies in hertz, point indices and the texts shown for them. Typed
 * text becomes hertz, hertz becomes the index of a point, and the index picks the values that the
 * box and hover texts format. The functions keep no state of their own and only read Variables.
 */
#include "analyser/core/markers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analyser/core/number_text.h"
#include "platform/text/number_format.h"
#include "platform/text/rounding.h"

namespace analyser {

bool parseMegahertzText(const std::string& text, const Variables& v, bool ignoreThousands, int64_t& hz) {
    const platform::NumberLocale loc = numberLocaleFor(v);
    std::string plain = text;
    if (ignoreThousands) std::erase(plain, loc.thousandsSeparator);
    long double mhz = 0;
    if (!platform::parseNumber(plain, mhz, loc)) return false;
    // The scaling to hertz happens in long double before the one rounding: 7.1 MHz gives 7100000.
    hz = platform::roundHalfEven(mhz * 1000000.0L);
    return true;
}

int nearestPoint(const Variables& v, int64_t fHz) {
    const long double f = static_cast<long double>(fHz);
    int k = 0;
    // The scan keeps the last match, so with ascending frequencies k ends on the point just below
    // f or on it.
    for (int i = 0; i <= v.Samples; ++i)
        if (v.FreqHz[i] <= f) k = i;
    // The bound is tested first because the last point has no neighbour above. With points at 1000
    // and 2000 Hz, 1600 moves to the second and 1500 stays on the first.
    if (k < v.Samples && std::fabs(v.FreqHz[k + 1] - f) < std::fabs(v.FreqHz[k] - f)) ++k;
    return k;
}

std::string markerBoxText(const Variables& v, int k) {
    return platform::formatN(v.FreqHz[k] / 1000000.0L, 8, 6, numberLocaleFor(v));
}

bool hoverInsidePlot(const Variables& v, int x, int y) {
    return x >= 46 && x <= v.GraphWidth - 51 && y >= 20 && y <= v.GraphHeight - 20;
}

std::array<std::string, 7> hoverPanelTexts(const Variables& v, int index) {
    const platform::NumberLocale loc = numberLocaleFor(v);
    // Samples must not be negative here, as std::clamp needs its bounds in order.
    const int i = std::clamp(index, 0, static_cast<int>(v.Samples));
    const auto n2 = [&](double value) { return platform::formatN(value, 18, 2, loc); };
    const double swr = v.SwrRatio[i];
    // Decimals shrink as the ratio grows: two below 10, one from 10, none from 100.
    const std::string swrText = platform::formatN(swr, 18, swr >= 100 ? 0 : swr >= 10 ? 1 : 2, loc);

    std::array<std::string, 7> p;
    p[0] = "  " + platform::formatN(v.FreqHz[i] / 1000000.0L, 8, 6, loc) + " Mhz";
    const std::string z = " | Z | : " + n2(v.ZAbsOhm[i]);
    const std::string phase = " Phase : " + n2(v.PhaseDeg[i]);
    switch (v.ModeIndex) {
    case 0:
        p[1] = " Swr : " + swrText;
        p[2] = z;
        p[3] = " R.L. : " + n2(v.LossDb[i]);
        p[4] = phase;
        p[5] = " Rs : " + n2(v.RsOhm[i]);
        p[6] = " | XS | : " + n2(v.XsOhm[i]);
        break;
    case 1:
        p[3] = " R.L. : " + n2(v.LossDb[i]);
        break;
    case 2:
        p[2] = z;
        p[4] = phase;
        break;
    case 3:
        p[3] = " T.L. : " + n2(v.LossDb[i]);
        p[4] = phase;
        break;
    default:
        break;
    }
    return p;
}

ZoomRange zoomRangeOfMarkers(const Variables& v) {
    const double a = v.FreqHz[v.M1Index] / 1000000.0;
    const double b = v.FreqHz[v.M2Index] / 1000000.0;
    // An exact comparison is enough, because equal stored frequencies divide to equal doubles.
    if (a == b) return {};
    const platform::NumberLocale loc = numberLocaleFor(v);
    return {platform::formatGeneral(std::min(a, b), loc), platform::formatGeneral(std::max(a, b), loc)};
}

}  // namespace analyser
