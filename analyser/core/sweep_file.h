#pragma once
// Saving and loading .dizuVOZ data files (the File menu's MSauverVna and MChargerVna).
// The record and its checks are in sweep_record.h; this adds the files and the texts.
#include <optional>
#include <string>

#include "analyser/core/sweep_record.h"
#include "platform/text/number_format.h"

namespace analyser {

// Writes the record's file, replacing path atomically: a failed save leaves an earlier
// file as it was. Failures are shown (data_file_io.h) and give false.
bool saveSweepFile(const std::string& path, const SweepRecord& record);

// The record of a data file, or nothing after one error box: the file's read error
// ("Cannot open file ..."), or "dizuVOZ file incompatible !" for anything decodeSweepFile
// refuses. Nothing else is touched, so on refusal the caller changes nothing.
std::optional<SweepRecord> loadSweepFile(const std::string& path);

// Texts a load puts into the main window's edits, numbers in shortest general form with
// the locale's decimal separator: 3500000 Hz gives "3,5" in a comma locale. The offset,
// kept as a single, gives the shortest text that reads back as that single: 0.1 gives
// "0.1", -3.37 "-3.37".
struct SweepEditTexts {
    std::string EditFrDebut;        // MHz
    std::string EditFrFin;          // MHz
    std::string EditEchantillons;   // intervals
    std::string EditCalageRl;       // dB
};
SweepEditTexts sweepEditTexts(const SweepRecord& record, const platform::NumberLocale& locale);

// The main window's caption after a load.
std::string loadedSweepCaption(const std::string& modeCaption, const std::string& path);

}  // namespace analyser
