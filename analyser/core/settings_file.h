#pragma once
// Divo_dizuVOZ.ini, the analyser's main settings file in the working directory.
//
// Start-up reads it once (readStartupSettings), the main window's close writes the window
// position and option switches (writeCloseSettings); the port, DDS and language dialogs
// each write their one key (write*Setting). The COM map of the serial-port catalogue lives
// in its section [Serial Devices] as "COMn=/dev/path" lines.
//
// Files of the working directory are found without regard to letter case: an existing
// "divo_dizuvoz.INI" is the settings file, and writes go back to that same file.
#include <string>
#include <vector>

#include "platform/serial/com_map.h"
#include "platform/settings/ini_file.h"
#include "platform/text/number_format.h"
#include "analyser/core/screen_placement.h"
#include "analyser/core/variables.h"

namespace analyser {

inline constexpr const char* kSettingsFileName = "Divo_dizuVOZ.ini";

// dir + name, where name is matched against the entries of dir without regard to case
// (an exact match wins). Without a match: dir + name as given. dir may end in "/" or not.
std::string resolveFileNoCase(const std::string& dir, const std::string& name);

// Saves an INI file of the working directory. On failure shows "Impossible d'écrire dans "
// + path through the message hook and returns false, the previous file kept. An existing
// file that could not be read whole (no permission, not a regular file, too large) is
// never replaced, since its other lines would be lost.
bool saveIniReportingErrors(const platform::IniFile& ini);

// What start-up applies to the main window's own controls (the check marks live in the
// menu items). Values are those of the file or the defaults.
struct StartupSettings {
    int formLeft = -1;                 // "Form Left": negative centres the window
    int formTop = -1;                  // "Form Top": negative centres the window
    bool compensateStepBug = true;     // check of Compenserlebugdufirmware (only "0" clears it)
    bool enableFreqExtChecked = false; // check of EnableFreqExt (only "1" sets it)
    bool extenderMenuVisible = false;  // MModuleMultiplicateur visible (only "0" hides it)
    bool phaseMenuVisible = false;     // MPhase visible ("Orvane" exactly "OUI")
    bool trace50ohms = false;          // check of MTracer50ohms
    bool traceVertical = true;         // check of MTracerFrequences
    bool startM1 = false;              // MPlacerMarqueur1 is clicked at start-up
    bool m1m2BandsPredef = false;      // check of M1m2BandeDef
};

// Start-up: reads the settings file of v.AppDir into v (LanguageFile, ComNumber,
// HardwareText, DdsFactor, FMaxHz, Vna1Mode and, in the VNA1 variant, FMinHz/FMaxHz)
// and returns the window options. A missing or unreadable file gives every default,
// without a message. Values that would make the program misbehave take the default:
// an empty "Language" reads as "English.lng"; a "ComPort" outside 0..255 reads as 0 (no
// port); a "Coeficient DDS" that is not a positive number in the locale's form, or whose
// DDS words would pass 32 bits at FMinHz, keeps 10737523000; a "DDS Hz" not above FMinHz
// or above the DDS clock (2^32 / DdsFactor, past which the words overflow) keeps
// 180000000 (lowered to the clock if that is lower). Of the switches, each reacts only to
// the exact text the table gives ("0" clears the compensation, "1" sets the other checks,
// "OUI" shows the phase menu); "VNA1" is true for any integer other than 0.
// The window position is checked against the screens by mainWindowPosition.
StartupSettings readStartupSettings(Variables& v);
// The same from a settings file already read.
StartupSettings readStartupSettingsFrom(const platform::IniFile& ini, Variables& v);

// Where the main window of the given size (frame included) opens; screens are the areas
// windows may take. A negative "Form Left" or "Form Top" centres that coordinate on the
// primary screen, screens[0]: Round((screen size - window size) / 2), halves to even. A
// stored position that leaves the window's top strip (where its title bar is) on no
// screen, for instance a monitor since removed or a hand-edited value, centres the
// window on the primary screen; one that leaves part of the window off its screens moves
// it wholly onto the screen that shows the most of it. Without any screen the stored
// values are taken, negative ones as 0.
WindowPosition mainWindowPosition(const StartupSettings& s, int width, int height,
                                  const std::vector<ScreenArea>& screens);

// What the close handler saves from the window's controls.
struct CloseSettings {
    int formLeft = -1;
    int formTop = -1;
    bool compensateStepBug = true;
    bool enableFreqExtChecked = false;
    bool trace50ohms = false;
    bool traceVertical = true;
    bool startM1 = false;
    bool m1m2BandsPredef = false;
};

// Close: writes [Divo DizuVOZ] "Version"="2008"; [Configure] "Form Left", "Form Top",
// "Compensate firmware Step Bug", "Enable Frequency Extender Menu", "VNA1" (from
// v.Vna1Mode); [Trace] "50ohms", "Vertical", "Start M1", "M1 M2 Bands Predef", switches as
// "1" or "0". Every other line of the file (unknown keys and sections, [Serial Devices])
// stays as it was. The whole file is saved once, so a failure shows "Impossible d'écrire
// dans " + path through the message hook exactly once and returns false; the existing
// file is then left as it was, and the caller goes on closing. A file that exists but
// could not be read at all is never replaced (its keys would be lost): that counts as a
// failure too.
bool writeCloseSettings(const Variables& v, const CloseSettings& s);
// The keys writeCloseSettings writes, into ini (not saved).
void writeCloseSettingsTo(platform::IniFile& ini, const Variables& v, const CloseSettings& s);

// Single-key writes of the dialogs; same failure rule as writeCloseSettings. The language
// window calls writeLanguageSetting only with a file chosen (an empty name reads back as
// "English.lng" anyway), and reloads the texts only when it returned true.
bool writeLanguageSetting(const Variables& v);      // [Configure] "Language" = LanguageFile
bool writeComPortSetting(const Variables& v);       // [Configure] "ComPort" = ComNumber
bool writeDdsFactorSetting(const Variables& v);     // [Configure] "Coeficient DDS" = DdsFactor x 1e9

// The DdsFactor as the settings file holds it: factor x 1e9 in its shortest text, with the
// locale's decimal separator ("10737523000" for the default).
std::string ddsFactorText(double ddsFactor, const platform::NumberLocale& loc);

// [Serial Devices]: the COM map of the serial-port catalogue, by the rule of
// platform/serial/com_map.h. Writing replaces the map's entries (numbers the map no longer
// holds go) and keeps the section's other keys.
platform::ComMap readComMap(const Variables& v);
bool writeComMap(const Variables& v, const platform::ComMap& map);
// The same on a settings file already read (the write is not saved).
platform::ComMap readComMapFrom(const platform::IniFile& ini);
void writeComMapTo(platform::IniFile& ini, const platform::ComMap& map);

}  // namespace analyser
