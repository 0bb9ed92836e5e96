#pragma once
// Divo_Colors.ini: the graph's twelve colours for the three targets (screen, saved
// image, printer), as 0x00BBGGRR values.
//
// File: sections "Color SCR", "Color BMP", "Color PRN" (targets 0, 1, 2), each with the
// keys "Swr", "Z", "RL", "Phase", "Rs", "Xs", "Bottom", "Frame", "Ohms", "M1", "M2",
// "Swr Mini" (items 0..11), values signed 32-bit decimal integers. The reader also takes
// "0x"/"$" hexadecimal up to FFFFFFFF; a missing file, section or key, or a value that is
// not such an integer (a word, a decimal past the signed 32-bit range), gives the item's
// default, silently.
#include <cstdint>

#include "analyser/core/variables.h"
#include "platform/settings/ini_file.h"

namespace analyser {

inline constexpr const char* kColoursFileName = "Divo_Colors.ini";

// Key of each item in the colour file, in item order.
extern const char* const kColourKeys[ColorItemCount];
// Section of each target, in target order.
extern const char* const kColourSections[ColorTargetCount];
// Built-in colour of each item (the same for all three targets).
extern const uint32_t kDefaultColours[ColorItemCount];

// Every entry of v.Colors := its built-in default.
void setDefaultColours(Variables& v);

// Start-up: v.Colors from the colour file in v.AppDir (defaults where it says nothing).
void loadColours(Variables& v);
// The same from a colour file already read.
void loadColoursFrom(const platform::IniFile& ini, Variables& v);

// Writes all 36 values, section by section (SCR, BMP, PRN), in item order. On failure
// shows "Impossible d'écrire dans " + path through the message hook and returns false,
// leaving the previous file as it was.
bool saveColours(const Variables& v);
// The values saveColours writes, into ini (not saved).
void writeColoursTo(platform::IniFile& ini, const Variables& v);

}  // namespace analyser
