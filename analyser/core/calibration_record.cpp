/*
 * Translates the calibration record to and from the compressed content of its file. Encoding
 * copies the record to bytes and wraps them in a container; decoding unwraps, copies back and
 * checks Magic before takeCalibrationFile lets the result replace the live record.
 */
#include "analyser/core/calibration_record.h"

#include <cstring>

#include "platform/dialogs/message_hook.h"
#include "analyser/core/record_container.h"

namespace analyser {

using platform::MessageKind;
using platform::showMessage;

std::array<uint8_t, kCalibrationRecordSize> calibrationRecordBytes(const CalibrationRecord& record) {
    std::array<uint8_t, kCalibrationRecordSize> bytes{};
    // A plain memory copy, so reordering or resizing a field of CalibrationRecord changes the file
    // format.
    std::memcpy(bytes.data(), &record, kCalibrationRecordSize);   // the layout is the stored one
    return bytes;
}

CalibrationRecord calibrationRecordFromBytes(std::span<const uint8_t, kCalibrationRecordSize> bytes) {
    CalibrationRecord record;
    std::memcpy(&record, bytes.data(), kCalibrationRecordSize);
    return record;
}

std::vector<uint8_t> encodeCalibrationFile(const CalibrationRecord& record) {
    return encodeRecordContainer(calibrationRecordBytes(record));
}

std::optional<CalibrationRecord> decodeCalibrationFile(std::span<const uint8_t> content) {
    const auto decoded = decodeRecordContainer(content, kMaxCalibrationFileBytes, kCalibrationRecordSize);
    if (!decoded) return std::nullopt;
    // The fixed-size span takes exactly one record from the front; its length is not checked here,
    // so it relies on the size passed to decodeRecordContainer.
    const CalibrationRecord record =
        calibrationRecordFromBytes(std::span<const uint8_t, kCalibrationRecordSize>(decoded->data(), kCalibrationRecordSize));
    if (record.Magic != CalibrationRecord::kMagic) return std::nullopt;
    return record;
}

bool takeCalibrationFile(Variables& v, std::span<const uint8_t> content) {
    if (const auto record = decodeCalibrationFile(content)) {
        // Assigned only after decoding has succeeded, so the live record never holds part of a
        // refused file.
        v.CalibrationRecord = *record;
        return true;
    }
    showMessage(MessageKind::Error, kCalibrationIncompatible);
    CalibrationRecord& r = v.CalibrationRecord;
    // Only tables and flags are cleared; Magic keeps its value, and saveCalibration sets it again.
    std::memset(r.ReflectionCal, 0, sizeof r.ReflectionCal);
    std::memset(r.TransmissionCal, 0, sizeof r.TransmissionCal);
    r.ReflectionDone = 0;
    r.TransmissionDone = 0;
    return false;
}

}  // namespace analyser
