/*
 * Reads the start-up settings from the INI file into Variables and StartupSettings, checks them
 * against the limits of the hardware, and writes back single groups of keys. Each writer opens the
 * file afresh through editAndSave, changes its own keys and saves, so the writers can run in any
 * order. The functions ending in From or To work on an IniFile the caller already holds. The
 * stored window position is taken as read and only made usable by mainWindowPosition, once the
 * window size and the screens are known.
 */
#include "analyser/core/settings_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "analyser/core/language.h"
#include "analyser/core/number_text.h"
#include "platform/dialogs/message_hook.h"
#include "platform/settings/ini_file.h"
#include "platform/text/rounding.h"

namespace analyser {

using platform::MessageKind;
using platform::showMessage;

namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigure = "Configure";
constexpr const char* kTrace = "Trace";
constexpr const char* kSerialDevices = "Serial Devices";
// Dividing by 1e9 gives 10.737523 counts per Hz; the file stores the scaled figure.
constexpr long long kDefaultDdsCoefficient = 10737523000LL;   // DDS counts per Hz, x 1e9
constexpr uint32_t kDefaultFMaxHz = 180000000;
constexpr long double kMaxDdsWord = 4294967295.0L;   // the instrument's DDS words are 32 bits

// Only ASCII letters are folded; any other byte, such as part of a UTF-8 accent, must match
// exactly.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c); };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

std::string withSeparator(const std::string& dir) {
    // An empty directory stays empty, since adding "/" would turn a relative name into one at the
    // file system root.
    if (dir.empty()) return dir;
    return dir.back() == '/' ? dir : dir + "/";
}

std::string settingsPath(const Variables& v) { return resolveFileNoCase(v.AppDir, kSettingsFileName); }

void reportWriteError(const std::string& path) {
    showMessage(MessageKind::Error, "Impossible d'écrire dans " + path);
}

// Loads the current file, applies edit and saves at once, so changes made by another writer since
// start-up are kept. Returns false after the error box when the save fails.
template <typename Edit>
bool editAndSave(const Variables& v, Edit edit) {
    platform::IniFile ini(settingsPath(v));
    edit(ini);
    return saveIniReportingErrors(ini);
}

const char* flag(bool on) { return on ? "1" : "0"; }

}  // namespace

bool saveIniReportingErrors(const platform::IniFile& ini) {
    // The INI writer refuses to replace a file it could not read, so its other keys survive.
    if (!ini.save()) {
        reportWriteError(ini.path());
        return false;
    }
    return true;
}

// Finds a file whose name may differ in case from the one asked for, as happens on a
// case-sensitive file system. An exact match wins; otherwise the first entry the directory scan
// meets is taken, in no defined order. With no match the path keeps the name as given, so a later
// save creates the file under that name.
std::string resolveFileNoCase(const std::string& dir, const std::string& name) {
    const std::string base = withSeparator(dir);
    std::error_code ec;
    if (fs::exists(base + name, ec)) return base + name;
    const fs::path where = dir.empty() ? fs::path(".") : fs::path(base);
    // The error_code overloads end the loop on an unreadable directory instead of throwing.
    for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalNoCase(entry, name)) return base + entry;
    }
    return base + name;
}

StartupSettings readStartupSettings(Variables& v) {
    return readStartupSettingsFrom(platform::IniFile(settingsPath(v)), v);
}

// The order of the steps matters. The DDS factor is checked against FMinHz, the highest frequency
// against that factor, and the VNA1 limits come last because they overwrite both frequency bounds.
// FMinHz must therefore hold its normal value on entry. A value that fails its check is replaced
// without a message.
StartupSettings readStartupSettingsFrom(const platform::IniFile& ini, Variables& v) {
    StartupSettings s;

    // An empty name (stored by older versions when OK was pressed with no file chosen)
    // would only ever report a missing file: it takes the default.
    const std::string language = ini.readString(kConfigure, "Language", kDefaultLanguageFile);
    v.LanguageFile = language.empty() ? kDefaultLanguageFile : language;

    const long long port = ini.readInteger(kConfigure, "ComPort", 0);
    // ComNumber is a single byte, so the range is checked before the cast: 256 would otherwise
    // wrap to 0 and 259 to port 3.
    v.ComNumber = (port >= 0 && port <= 255) ? static_cast<uint8_t>(port) : 0;
    v.HardwareText = v.ComNumber != 0 ? "( COM" + std::to_string(v.ComNumber) + " :  Hardware )" : "";

    // A number no int can hold becomes -1, the same value as a missing key, which
    // mainWindowPosition takes as a request to centre.
    auto toInt = [](long long value) {
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return -1;
        return static_cast<int>(value);
    };
    s.formLeft = toInt(ini.readInteger(kConfigure, "Form Left", -1));
    s.formTop = toInt(ini.readInteger(kConfigure, "Form Top", -1));

    // The DDS word of a frequency, f x DdsFactor, is 32 bits in the instrument: a factor
    // whose words overflow already at FMinHz is no factor of this hardware.
    long double coefficient = 0;
    const std::string coefficientText =
        ini.readString(kConfigure, "Coeficient DDS", std::to_string(kDefaultDdsCoefficient));
    // The tests run left to right: infinity and NaN are refused before the arithmetic, and zero or
    // less is refused because the factor is a divisor further down.
    if (!platform::parseNumber(coefficientText, coefficient, numberLocaleFor(v)) || !std::isfinite(coefficient) ||
        coefficient <= 0 || coefficient / 1e9L * v.FMinHz > kMaxDdsWord)
        coefficient = kDefaultDdsCoefficient;
    v.DdsFactor = static_cast<double>(coefficient / 1e9L);

    s.compensateStepBug = ini.readString(kConfigure, "Compensate firmware Step Bug", "1") != "0";
    const std::string extender = ini.readString(kConfigure, "Enable Frequency Extender Menu", "0");
    // The two flags part ways for a value other than "0" and "1": the menu is then visible but its
    // option is not checked.
    s.enableFreqExtChecked = extender == "1";
    s.extenderMenuVisible = extender != "0";
    s.phaseMenuVisible = ini.readString(kConfigure, "Orvane", "") == "OUI";

    // The highest frequency must lie above the lowest and below the DDS clock, whose
    // words would overflow past it; else the default, itself kept below the clock.
    const long double clockHz = kMaxDdsWord / static_cast<long double>(v.DdsFactor);
    const long long fmax = ini.readInteger(kConfigure, "DDS Hz", kDefaultFMaxHz);
    if (fmax > static_cast<long long>(v.FMinHz) && fmax <= clockHz)
        v.FMaxHz = static_cast<uint32_t>(fmax);
    else
        v.FMaxHz = static_cast<uint32_t>(std::min<long double>(kDefaultFMaxHz, std::floor(clockHz)));

    // Saved before the VNA1 branch, so the limit from the settings stays known while FMaxHz holds
    // the narrower one.
    v.SettingsMaxHz = v.FMaxHz;
    v.Vna1Mode = ini.readBool(kConfigure, "VNA1", false);
    if (v.Vna1Mode) {
        v.FMinHz = 1000000;
        v.FMaxHz = 65000000;
    }

    s.trace50ohms = ini.readString(kTrace, "50ohms", "0") == "1";
    s.traceVertical = ini.readString(kTrace, "Vertical", "1") == "1";
    s.startM1 = ini.readString(kTrace, "Start M1", "0") == "1";
    s.m1m2BandsPredef = ini.readString(kTrace, "M1 M2 Bands Predef", "0") == "1";
    return s;
}

// Turns the stored position into one where the window can be used. A negative coordinate is
// centred on the first screen, each axis by itself. If no screen then shows enough of the top
// strip, the window is centred there on both axes; otherwise it is moved wholly onto the screen
// that shows the most of it.
WindowPosition mainWindowPosition(const StartupSettings& s, int width, int height,
                                  const std::vector<ScreenArea>& screens) {
    if (screens.empty()) return {std::max(s.formLeft, 0), std::max(s.formTop, 0)};
    const ScreenArea& primary = screens.front();
    auto centred = [](int screenStart, int screenSize, int size) {
        // Half pixels round to the even neighbour: 801 wide on 1920 leaves 559.5, which becomes
        // 560. The long double also keeps the subtraction from overflowing an int.
        return screenStart + static_cast<int>(platform::roundHalfEven((static_cast<long double>(screenSize) - size) / 2));
    };
    WindowPosition p;
    p.left = s.formLeft < 0 ? centred(primary.left, primary.width, width) : s.formLeft;
    p.top = s.formTop < 0 ? centred(primary.top, primary.height, height) : s.formTop;

    // Reachable: some screen shows a piece of the top strip wide and high enough to grab.
    constexpr int kStripHeight = 30, kGripWidth = 100, kGripHeight = 10;
    // The sums are made in 64 bits because a stored position near the limit of int would overflow
    // once the size is added.
    const long long stripBottom = static_cast<long long>(p.top) + std::min(height, kStripHeight);
    const long long right = static_cast<long long>(p.left) + width;
    const long long bottom = static_cast<long long>(p.top) + height;
    bool reachable = false;
    const ScreenArea* most = &primary;   // the screen that shows the most of the window
    long long mostShown = -1;
    for (const ScreenArea& a : screens) {
        // Width of the overlap between window and screen, zero or negative when they do not meet.
        // For a window 800 wide at left 1850 on a screen 0 to 1920 it is 70, too little to grab.
        const long long w = std::min<long long>(right, 0LL + a.left + a.width) - std::max(p.left, a.left);
        const long long h = std::min<long long>(stripBottom, 0LL + a.top + a.height) - std::max(p.top, a.top);
        // A window smaller than the grip needs only its own size to show. The tests for more than
        // zero stop a window of size zero from counting as reachable.
        reachable = reachable || (w >= std::min(width, kGripWidth) && h >= std::min(height, kGripHeight) && w > 0 && h > 0);
        // Reachability looks at the top strip alone, but the choice of screen weighs the full
        // height of the window.
        const long long shownHeight = std::min<long long>(bottom, 0LL + a.top + a.height) - std::max(p.top, a.top);
        const long long shown = w > 0 && shownHeight > 0 ? w * shownHeight : 0;
        // On a tie the earlier screen stays. Starting from -1 lets the first screen win even when
        // it shows nothing.
        if (shown > mostShown) {
            mostShown = shown;
            most = &a;
        }
    }
    if (!reachable) return {centred(primary.left, primary.width, width), centred(primary.top, primary.height, height)};
    // At left 1700 the same window shows 220 pixels, so it is kept and shifted to 1120, where its
    // right edge meets the edge of the screen.
    return keepWholeOnScreen(p, width, height, *most);
}

bool writeCloseSettings(const Variables& v, const CloseSettings& s) {
    return editAndSave(v, [&](platform::IniFile& ini) { writeCloseSettingsTo(ini, v, s); });
}

// Changes the caller's IniFile in memory only; saving is left to the caller. Language, port and
// DDS factor are not written here, as each has its own writer.
void writeCloseSettingsTo(platform::IniFile& ini, const Variables& v, const CloseSettings& s) {
    ini.writeString("Divo DizuVOZ", "Version", "2008");
    ini.writeInteger(kConfigure, "Form Left", s.formLeft);
    ini.writeInteger(kConfigure, "Form Top", s.formTop);
    // On and off are stored as "1" and "0" because readStartupSettingsFrom compares these texts
    // literally.
    ini.writeString(kConfigure, "Compensate firmware Step Bug", flag(s.compensateStepBug));
    ini.writeString(kConfigure, "Enable Frequency Extender Menu", flag(s.enableFreqExtChecked));
    ini.writeString(kConfigure, "VNA1", flag(v.Vna1Mode));
    ini.writeString(kTrace, "50ohms", flag(s.trace50ohms));
    ini.writeString(kTrace, "Vertical", flag(s.traceVertical));
    ini.writeString(kTrace, "Start M1", flag(s.startM1));
    ini.writeString(kTrace, "M1 M2 Bands Predef", flag(s.m1m2BandsPredef));
}

bool writeLanguageSetting(const Variables& v) {
    return editAndSave(v, [&](platform::IniFile& ini) { ini.writeString(kConfigure, "Language", v.LanguageFile.str()); });
}

bool writeComPortSetting(const Variables& v) {
    return editAndSave(v, [&](platform::IniFile& ini) { ini.writeInteger(kConfigure, "ComPort", v.ComNumber); });
}

// Reverses the division by 1e9 made on reading, so a factor of 10.737523 is shown and stored as
// about 10737523000.
std::string ddsFactorText(double ddsFactor, const platform::NumberLocale& loc) {
    return platform::formatGeneral(static_cast<long double>(ddsFactor) * 1e9L, loc);
}

bool writeDdsFactorSetting(const Variables& v) {
    // Formatted with the same locale that readStartupSettingsFrom parses it with, so a decimal
    // separator in the text is read back correctly.
    const std::string text = ddsFactorText(v.DdsFactor, numberLocaleFor(v));
    return editAndSave(v, [&](platform::IniFile& ini) { ini.writeString(kConfigure, "Coeficient DDS", text); });
}

platform::ComMap readComMap(const Variables& v) { return readComMapFrom(platform::IniFile(settingsPath(v))); }

// Collects the raw key and device pairs of the section and leaves their checking to ParseComMap.
platform::ComMap readComMapFrom(const platform::IniFile& ini) {
    platform::SettingEntries stored;
    for (const std::string& key : ini.keyNames(kSerialDevices))
        stored.emplace_back(key, ini.readString(kSerialDevices, key, ""));
    return platform::ParseComMap(stored);
}

bool writeComMap(const Variables& v, const platform::ComMap& map) {
    return editAndSave(v, [&](platform::IniFile& ini) { writeComMapTo(ini, map); });
}

void writeComMapTo(platform::IniFile& ini, const platform::ComMap& map) {
    // The edit is worked out from the keys present before anything changes. Removals run before
    // writes, so a key found in both lists ends up written.
    const platform::ComMapEdit edit = platform::ComMapEditFor(ini.keyNames(kSerialDevices), map);
    for (const std::string& key : edit.remove) ini.deleteKey(kSerialDevices, key);
    for (const auto& [key, device] : edit.write) ini.writeString(kSerialDevices, key, device);
}

}  // namespace analyser
