#pragma once
// Divo_dizuVOZ.cal: the CalibrationRecord (4008 bytes, little-endian) in the compressed
// container, LZH ("!HZL") body. Found in the working directory without regard to case.
#include <array>
#include <cstdint>
#include <span>

#include "variables.h"

namespace analyser {

inline constexpr const char* kCalibrationFileName = "Divo_dizuVOZ.cal";
inline constexpr std::size_t kCalibrationRecordSize = sizeof(CalibrationRecord);   // 4008

// The record as stored: Magic, the two flags, the 2 reserved bytes, then both tables.
std::array<uint8_t, kCalibrationRecordSize> calibrationRecordBytes(const CalibrationRecord& record);
// The record from exactly kCalibrationRecordSize bytes.
CalibrationRecord calibrationRecordFromBytes(std::span<const uint8_t, kCalibrationRecordSize> bytes);

// Start-up: clears both done flags, then reads the calibration file of v.AppDir into
// v.CalibrationRecord. Through the message hook:
//  - no file: " Please Calibrate your dizuVOZ in first" (information); record unchanged;
//  - a file that cannot be read: "Cannot open file \"<path>\". <reason>" (error); record
//    unchanged;
//  - a file that does not decode to at least a whole record (what follows the record
//    is not read), or whose Magic is not 30092008:
//    "dizuVOZ Calibration file incompatible !\r Re-Calibrates your dizuVOZ" (error); then
//    both tables and both flags are zero.
// Returns true when a compatible record was loaded.
bool LoadCalibration(Variables& v);

// Calibration dialog's save: Magic := 30092008, then the record is compressed and
// written, replacing any earlier file atomically (a failed save keeps the old file).
// On failure shows "Cannot create file \"<path>\". <reason>" (error) and returns false.
bool saveCalibration(Variables& v);

}  // namespace analyser
