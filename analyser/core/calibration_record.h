#pragma once
// The CalibrationRecord's stored form and the calibration file's content, without any
// file I/O (calibration_file.h reads and writes the file). No toolkit: the fuzz target
// links it.
//
// The file is the compressed container ("!HZL", original size 4008, LZH body) of the
// 4008-byte record, little-endian: Magic, the two done flags, 2 reserved bytes, then the
// reflection and the transmission table (variables.h).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analyser/core/variables.h"

namespace analyser {

inline constexpr std::size_t kCalibrationRecordSize = sizeof(CalibrationRecord);   // 4008
inline constexpr const char* kCalibrationIncompatible =
    "dizuVOZ Calibration file incompatible !\r Re-Calibrates your dizuVOZ";
// A calibration container is about 2 KB; anything far larger is not ours.
inline constexpr std::size_t kMaxCalibrationFileBytes = 1024 * 1024;

std::array<uint8_t, kCalibrationRecordSize> calibrationRecordBytes(const CalibrationRecord& record);
CalibrationRecord calibrationRecordFromBytes(std::span<const uint8_t, kCalibrationRecordSize> bytes);

// The file content: the record in a Good (LZH) container, as it is (the caller sets
// Magic). Throws compressor::CompressError only when the coder cannot get its memory.
std::vector<uint8_t> encodeCalibrationFile(const CalibrationRecord& record);

// The record of a file's content, or nothing when it is refused: larger than
// kMaxCalibrationFileBytes, not a container, a damaged container, content shorter than a
// record, or a Magic other than 30092008. The magic is the only check of a whole record:
// entries and reserved bytes are taken as they are. Content past the record is not read.
std::optional<CalibrationRecord> decodeCalibrationFile(std::span<const uint8_t> content);

// Puts a file's content into v.CalibrationRecord, whole or not at all. Refused content:
// shows (error) kCalibrationIncompatible, then both tables and both flags are zero (the
// calibration is dropped, never half loaded); returns false.
bool takeCalibrationFile(Variables& v, std::span<const uint8_t> content);

}  // namespace analyser
