/*
 * Turns the typed start, end and sample texts into sweep settings on the shared Variables, and
 * supplies the control layout and state of each measuring mode. Validation settles start, then
 * end, then samples, and each step works on the texts the earlier ones left, so their order
 * matters. Frequencies stay in long double until the range checks have passed, then become whole
 * hertz. Of the two mode functions, controlsForMode only describes the controls, while
 * applyModeState changes the state.
 */
#include "analyser/core/sweep_inputs.h"
#include "analyser/core/language.h"
#include "analyser/core/number_text.h"

#include "platform/text/number_format.h"
#include "platform/text/rounding.h"

#include <algorithm>
#include <cstdint>

namespace analyser {

namespace {

// Fills in the failure result itself, so a caller only has to return. Two calls joined by || stop
// at the first bad text, which is then the one the message names.
bool toNumber(const std::string& text, const platform::NumberLocale& loc, long double& value,
              SweepInputsResult& result) {
    if (platform::parseNumber(text, value, loc)) return true;
    result.ok = false;
    result.error = notANumberMessage(text);
    return false;
}

// mhz has passed the range checks, so the result fits.
uint32_t toHz(long double mhz) {
    // Rounding keeps a product that lands just under a whole hertz from losing one: 14.2 MHz gives
    // 14200000. The clamp runs in 64 bits because UINT32_MAX does not fit a signed 32-bit value.
    return static_cast<uint32_t>(std::clamp<int64_t>(platform::roundHalfEven(mhz * 1000000.0L), 0, UINT32_MAX));
}

// Takes outer spaces, one sign and digits only: " +250 " gives 250, while "12.5" is refused. On
// false, value is left untouched.
bool toInteger(const std::string& text, long long& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    std::size_t i = b;
    if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
    // i == e catches an empty text, only spaces or a lone sign. Eighteen digits fit a long long,
    // so stoll below cannot throw for range; leading zeros count as digits too.
    if (i == e || e - i > 18) return false;
    for (std::size_t k = i; k < e; ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    value = std::stoll(text.substr(b, e - b));
    return true;
}

}  // namespace

SweepInputsResult ValidateSweepInputs(Variables& v, const SweepInputTexts& edits) {
    SweepInputsResult r;
    r.texts = edits;
    const auto loc = numberLocaleFor(v);
    const long double multiplier = v.Multiplier;
    const long double lowHz = static_cast<long double>(v.FMinHz) * multiplier;
    // A hardware maximum set high in the settings times the extender can pass what
    // FStartHz and FEndHz hold: such a frequency is refused like any other out of range.
    const long double highHz = std::min<long double>(static_cast<long double>(v.FMaxHz) * multiplier, UINT32_MAX);

    // The defaults follow the extender: a Multiplier of 10 gives "10" and "1800". Filling an empty
    // edit counts as a text change in finish.
    if (r.texts.start.empty()) r.texts.start = std::to_string(v.Multiplier);
    if (r.texts.end.empty()) r.texts.end = std::to_string(v.Multiplier * 180);

    // Every return goes through here, failed ones included, so a text replaced before a later
    // conversion failed still sets RecalcCal. The comparison is with the texts as given, not with
    // the last accepted ones.
    auto finish = [&] {
        if (r.texts.start != edits.start || r.texts.end != edits.end || r.texts.samples != edits.samples) {
            v.RecalcCal = true;
        }
        return r;
    };

    long double s = 0, e = 0;
    // Both texts must convert before either frequency is written, so a bad end also stops the
    // start step.
    if (!toNumber(r.texts.start, loc, s, r) || !toNumber(r.texts.end, loc, e, r)) return finish();
    if (s * 1000000.0L >= lowHz - 0.1L && s * 1000000.0L <= highHz && s <= e) {
        v.FStartHz = toHz(s);
    } else {
        r.texts.start = v.LastStartText;
    }
    v.LastStartText = r.texts.start;

    // Both are read again because the step above may have put back the older start. With "50" and
    // "40" typed and "10" accepted last, 50 is refused for lying above 40, and the end is then
    // checked against 10 and can pass.
    if (!toNumber(r.texts.end, loc, e, r) || !toNumber(r.texts.start, loc, s, r)) return finish();
    if (e * 1000000.0L >= lowHz && e * 1000000.0L <= highHz && e >= s) {
        v.FEndHz = toHz(e);
    } else {
        r.texts.end = v.LastEndText;
    }
    v.LastEndText = r.texts.end;

    long double n = 0;
    if (!toNumber(r.texts.samples, loc, n, r)) return finish();
    // The limits are applied to the text so that the edit shows them: "5" becomes "10" and "5000"
    // becomes "1000". A fraction such as "12.5" lies within both limits and is refused only by
    // toInteger.
    if (n < kMinSamples) r.texts.samples = "10";
    if (!toNumber(r.texts.samples, loc, n, r)) return finish();
    if (n > kMaxSamples) r.texts.samples = "1000";

    long long samples = 0;
    if (!toInteger(r.texts.samples, samples)) {
        r.ok = false;
        r.error = "'" + r.texts.samples + "' is not a valid integer value";
        return finish();
    }
    v.Samples = static_cast<uint16_t>(std::clamp<long long>(samples, kMinSamples, kMaxSamples));
    // Fewer samples must not leave a marker past the last point, where the arrays hold
    // what an earlier, longer sweep left.
    v.M1Index = std::min(v.M1Index, v.Samples);
    v.M2Index = std::min(v.M2Index, v.Samples);
    return finish();
}

std::string mainWindowCaption(const Variables& v) {
    return " Divo dizuVOZ - Mode : " + v.ModeCaption + " " + v.HardwareText;
}

const char* lossCaption(bool transmission) { return transmission ? "T.L." : "R.L."; }

ModeControls controlsForMode(int modeIndex) {
    // Each pair is {checked, enabled}: on and off set a tick the user may still change, the forced
    // pairs lock it.
    constexpr CheckState on{true, true}, off{false, true}, forcedOn{true, false}, forcedOff{false, false};
    // An index other than 1, 2 or 3 gets the antenna layout. Designated initialisers must keep the
    // declaration order of ModeControls, and a member left out would silently be false.
    switch (modeIndex) {
    case 1:   // cable loss
        return {.traceSwr = forcedOff, .traceZ = forcedOff, .traceRl = on, .tracePhase = forcedOff,
                .traceRs = forcedOff, .traceXs = forcedOff, .traceM1M2 = forcedOn,
                .panelSwr = false, .panelZ = false, .panelRl = true, .panelPhase = false, .panelRx = false,
                .panelBwQ = false, .panelMini = false, .panelPertes = true, .panelLong = false,
                .bigReadouts = false, .measureAutoFollowsPort = false};
    case 2:   // cable length
        return {.traceSwr = forcedOff, .traceZ = on, .traceRl = forcedOff, .tracePhase = on,
                .traceRs = forcedOff, .traceXs = forcedOff, .traceM1M2 = forcedOn,
                .panelSwr = false, .panelZ = true, .panelRl = false, .panelPhase = true, .panelRx = false,
                .panelBwQ = false, .panelMini = false, .panelPertes = false, .panelLong = true,
                .bigReadouts = false, .measureAutoFollowsPort = true};
    case 3:   // transmission
        return {.traceSwr = forcedOff, .traceZ = forcedOff, .traceRl = on, .tracePhase = on,
                .traceRs = forcedOff, .traceXs = forcedOff, .traceM1M2 = off,
                .panelSwr = false, .panelZ = false, .panelRl = true, .panelPhase = true, .panelRx = false,
                .panelBwQ = true, .panelMini = false, .panelPertes = false, .panelLong = false,
                .bigReadouts = false, .measureAutoFollowsPort = false};
    default:  // antenna
        return {.traceSwr = on, .traceZ = off, .traceRl = on, .tracePhase = off,
                .traceRs = off, .traceXs = off, .traceM1M2 = off,
                .panelSwr = true, .panelZ = true, .panelRl = true, .panelPhase = true, .panelRx = true,
                .panelBwQ = true, .panelMini = true, .panelPertes = false, .panelLong = false,
                .bigReadouts = true, .measureAutoFollowsPort = false};
    }
}

bool applyModeState(Variables& v, int modeIndex, const std::string& modeCaption) {
    if (!v.Idle) return false;
    modeIndex = std::clamp(modeIndex, 0, 3);
    // The clamp bounds the loop whatever Samples holds. N intervals have N + 1 points, hence the
    // <= below; points above that count are not cleared.
    const int samples = std::clamp<int>(v.Samples, kMinSamples, kMaxSamples);
    for (int i = 0; i <= samples; ++i) {
        v.SwrRatio[i] = v.ZAbsOhm[i] = v.PhaseDeg[i] = v.RsOhm[i] = v.XsOhm[i] = v.LMicroH[i] = v.CPicoF[i] = 0;
        v.LossDb[i] = 100;
    }
    v.ModeName = v.LangText[modeNameSlot(modeIndex)].str();
    v.TransmissionMode = modeIndex == 3;
    v.ModeIndex = static_cast<uint8_t>(modeIndex);
    v.ModeCaption = modeCaption;
    // Both markers come from the clamped count and so stay within the sweep: 10 samples give 3 and
    // 7, 1000 give 333 and 660.
    v.M1Index = static_cast<uint16_t>(platform::roundHalfEven(samples / 3.0L));
    v.M2Index = static_cast<uint16_t>(platform::roundHalfEven(samples * 0.66L));
    return true;
}

}  // namespace analyser
