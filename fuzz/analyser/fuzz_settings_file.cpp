// The settings file on any text: start-up never takes a value that would make the program
// misbehave; the window's settings and the COM map, written back and loaded again, read
// the same, and every other key stays as it was. Every value reads within the INI
// reader's cut (ini_cut.h).
#include "analyser/core/settings_file.h"

#include <cmath>

#include "fuzz/analyser/analyser_file_fuzz.h"
#include "fuzz/settings/ini_cut.h"

using namespace analyser;
using namespace fuzzsupport;

namespace {

// Tells which keys the write-back may change; the check of untouched keys skips these. Section and
// key must both match: "VNA1" counts under "Configure", but under "Trace" it returns false and so
// has to survive unchanged. A key newly written on close must be added here, or that check fails.
bool isWrittenOnClose(const std::string& section, const std::string& key) {
    static const char* const configure[] = {"Form Left", "Form Top", "Compensate firmware Step Bug",
                                            "Enable Frequency Extender Menu", "VNA1"};
    static const char* const trace[] = {"50ohms", "Vertical", "Start M1", "M1 M2 Bands Predef"};
    if (sameName(section, "Divo DizuVOZ")) return sameName(key, "Version");
    if (sameName(section, "Configure"))
        for (const char* k : configure)
            if (sameName(key, k)) return true;
    if (sameName(section, "Trace"))
        for (const char* k : trace)
            if (sameName(key, k)) return true;
    return false;
}

// The values are matched by position, so their order must follow the fields of CloseSettings; two
// of one type swapped would still compile.
CloseSettings closeSettingsOf(const StartupSettings& s) {
    return {s.formLeft, s.formTop, s.compensateStepBug, s.enableFreqExtChecked,
            s.trace50ohms, s.traceVertical, s.startM1, s.m1m2BandsPredef};
}

// phaseMenuVisible is compared although closeSettingsOf does not pass it on: it has to read the
// same after the round trip too.
bool sameWindowSettings(const StartupSettings& a, const StartupSettings& b) {
    return a.formLeft == b.formLeft && a.formTop == b.formTop && a.compensateStepBug == b.compensateStepBug &&
           a.enableFreqExtChecked == b.enableFreqExtChecked && a.trace50ohms == b.trace50ohms &&
           a.traceVertical == b.traceVertical && a.startM1 == b.startM1 && a.m1m2BandsPredef == b.m1m2BandsPredef &&
           a.phaseMenuVisible == b.phaseMenuVisible;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::IniFile file = iniOf(inputText(data, size));
    requireEveryReadWithinTheCut(file);
    Variables v = freshVariables();
    const StartupSettings s = readStartupSettingsFrom(file, v);
    require(v.HardwareText.empty() == (v.ComNumber == 0));
    // Ruling out NaN here also lets the later == on DdsFactor work, as NaN never equals itself.
    require(std::isfinite(v.DdsFactor) && v.DdsFactor > 0);
    require(v.FMaxHz > v.FMinHz);
    // An empty language name is accepted only when the file has the key; without the key, start-up
    // must leave a name.
    require(!v.LanguageFile.empty() || file.hasKey("Configure", "Language"));

    const platform::ComMap map = readComMapFrom(file);
    for (const auto& [number, device] : map) require(number >= 1 && number <= 255 && !device.empty() && device[0] == '/');

    // The edits go to a copy, as the untouched file is needed at the end for comparison.
    platform::IniFile edited = file;
    writeCloseSettingsTo(edited, v, closeSettingsOf(s));
    writeComMapTo(edited, map);
    const platform::IniFile again = reloaded(edited);
    // Fresh variables, so that a value lost in writing can't be hidden by one left in v.
    Variables w = freshVariables();
    const StartupSettings t = readStartupSettingsFrom(again, w);
    require(sameWindowSettings(s, t) && w.Vna1Mode == v.Vna1Mode && w.ComNumber == v.ComNumber &&
            w.LanguageFile == v.LanguageFile && w.DdsFactor == v.DdsFactor && w.FMaxHz == v.FMaxHz);
    require(readComMapFrom(again) == map);
    // True exempts a key from the comparison; the whole "Serial Devices" section is exempt because
    // the map check above covers it.
    requireOtherKeysKept(file, again, [](const std::string& section, const std::string& key) {
        return isWrittenOnClose(section, key) || sameName(section, "Serial Devices");
    });
    return 0;
}
