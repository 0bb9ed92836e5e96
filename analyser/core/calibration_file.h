#pragma once
// Divo_dizuVOZ.cal in the working directory, found without regard to case: the
// compressed CalibrationRecord (calibration_record.h).
#include "analyser/core/calibration_record.h"
#include "analyser/core/variables.h"

namespace analyser {

inline constexpr const char* kCalibrationFileName = "Divo_dizuVOZ.cal";

// Start-up: clears both done flags, then reads the calibration file of v.AppDir into
// v.CalibrationRecord. Through the message hook:
//  - no file: " Please Calibrate your dizuVOZ in first" (information); record unchanged;
//  - a file that cannot be read: "Cannot open file \"<path>\". <reason>" (error); record
//    unchanged;
//  - a file that decodeCalibrationFile refuses: kCalibrationIncompatible (error); then
//    both tables and both flags are zero.
// Returns true when a compatible record was loaded.
bool LoadCalibration(Variables& v);

// The calibration dialog's save: Magic := 30092008, then the record is compressed and
// written, replacing any earlier file atomically, and RecalcCal := true so the next sweep
// takes the new tables. On failure the earlier file is unchanged, "Cannot create file
// \"<path>\". <reason>" is shown (error), RecalcCal is left alone and the result is false.
bool saveCalibration(Variables& v);

}  // namespace analyser
