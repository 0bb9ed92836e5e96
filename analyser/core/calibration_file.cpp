/*
 * Connects the calibration record in memory with its file. Loading resolves the path, reads the
 * bytes and leaves decoding to takeCalibrationFile; saving encodes first and touches the disk only
 * once the content is complete.
 */
#include "analyser/core/calibration_file.h"

#include <filesystem>
#include <system_error>

#include "analyser/core/data_file_io.h"
#include "platform/dialogs/message_hook.h"
#include "analyser/compress/compress_errors.h"
#include "analyser/core/settings_file.h"

namespace analyser {

using platform::MessageKind;
using platform::showMessage;

bool LoadCalibration(Variables& v) {
    // Cleared before the file is looked for, so each early return leaves the calibration marked as
    // not done.
    v.CalibrationRecord.ReflectionDone = 0;
    v.CalibrationRecord.TransmissionDone = 0;

    const std::string path = resolveFileNoCase(v.AppDir, kCalibrationFileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        showMessage(MessageKind::Information, " Please Calibrate your dizuVOZ in first");
        return false;
    }
    const auto content = readDataFile(path, kMaxCalibrationFileBytes);
    return content && takeCalibrationFile(v, *content);
}

bool saveCalibration(Variables& v) {
    // Must precede the encoding: decodeCalibrationFile refuses a record with any other Magic.
    v.CalibrationRecord.Magic = CalibrationRecord::kMagic;
    std::vector<uint8_t> content;
    try {
        content = encodeCalibrationFile(v.CalibrationRecord);
    } catch (const compressor::CompressError& error) {   // the coder found no memory
        showMessage(MessageKind::Error, error.what());
        return false;
    }
    if (!writeFileAtomically(resolveFileNoCase(v.AppDir, kCalibrationFileName), content)) return false;
    v.RecalcCal = true;
    return true;
}

}  // namespace analyser
