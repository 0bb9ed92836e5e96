#pragma once
// CSV export of the current sweep (the File menu's MSauverCSV), for outside plotting
// programs. Always "." as the decimal point, whatever the locale; lines end in CR LF.
//
//   "Frequency(Hz)","Return Loss(dB)","Phase(deg)"      ("Transmission Loss(dB)" in
//   1358000,12.34,-45.60                                  transmission)
//
// One line per point 0..Samples: FreqHz in shortest general form (up to 15 significant
// digits), LossDb and PhaseDeg with exactly two decimals, as computed (no display offset;
// the phase in the range of the current phase display).
#include <string>

#include "analyser/core/variables.h"

namespace analyser {

inline constexpr const char* kCsvWriteError = "Error I/O file. (5)";

std::string sweepCsvText(const Variables& v);

// Writes sweepCsvText to path, replacing it atomically. On failure shows (error)
// "Error I/O file. (5)" and returns false; an earlier file at path is then unchanged.
bool saveSweepCsv(const std::string& path, const Variables& v);

}  // namespace analyser
