#include "calibration_file.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "compress/lzrw1.h"
#include "message_hook.h"
#include "settings_file.h"

namespace analyser {

namespace {

// A calibration container is about 2 KB; anything far larger is not ours.
constexpr qint64 kMaxCalibrationFileSize = 1024 * 1024;

const char* const kIncompatibleText = "dizuVOZ Calibration file incompatible !\r Re-Calibrates your dizuVOZ";

std::string qtReason(const QFileDevice& file) { return file.errorString().toStdString(); }

}  // namespace

std::array<uint8_t, kCalibrationRecordSize> calibrationRecordBytes(const CalibrationRecord& record) {
    std::array<uint8_t, kCalibrationRecordSize> bytes{};
    std::memcpy(bytes.data(), &record, kCalibrationRecordSize);   // the layout is the stored one
    return bytes;
}

CalibrationRecord calibrationRecordFromBytes(std::span<const uint8_t, kCalibrationRecordSize> bytes) {
    CalibrationRecord record;
    std::memcpy(&record, bytes.data(), kCalibrationRecordSize);
    return record;
}

bool LoadCalibration(Variables& v) {
    CalibrationRecord& record = v.CalibrationRecord;
    record.ReflectionDone = 0;
    record.TransmissionDone = 0;

    const std::string path = resolveFileNoCase(v.AppDir, kCalibrationFileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        showMessage(MessageKind::Information, " Please Calibrate your dizuVOZ in first");
        return false;
    }

    QFile file(QString::fromStdString(path));
    if (std::filesystem::is_directory(path, ec) || !file.open(QIODevice::ReadOnly)) {
        const std::string reason = std::filesystem::is_directory(path, ec) ? "Is a directory" : qtReason(file);
        showMessage(MessageKind::Error, "Cannot open file \"" + path + "\". " + reason);
        return false;
    }
    const QByteArray content = file.read(kMaxCalibrationFileSize + 1);
    const bool readFailed = file.error() != QFileDevice::NoError;
    if (readFailed) {
        showMessage(MessageKind::Error, "Cannot open file \"" + path + "\". " + qtReason(file));
        return false;
    }

    std::vector<uint8_t> decoded;
    if (content.size() <= kMaxCalibrationFileSize) {
        try {
            decoded = compressor::decompressBytes(
                std::span(reinterpret_cast<const uint8_t*>(content.constData()), static_cast<std::size_t>(content.size())));
        } catch (const compressor::CompressError&) {
            decoded.clear();   // damaged or foreign: reported as incompatible below
        }
    }

    // Only a whole record with our magic is taken: a short one would bring zeros as
    // corrections without a word. Content beyond the record is not read.
    if (decoded.size() >= kCalibrationRecordSize) {
        CalibrationRecord loaded = calibrationRecordFromBytes(std::span<const uint8_t, kCalibrationRecordSize>(
            decoded.data(), kCalibrationRecordSize));
        if (loaded.Magic == CalibrationRecord::kMagic) {
            record = loaded;
            return true;
        }
    }
    showMessage(MessageKind::Error, kIncompatibleText);
    std::memset(record.ReflectionCal, 0, sizeof record.ReflectionCal);
    std::memset(record.TransmissionCal, 0, sizeof record.TransmissionCal);
    record.ReflectionDone = 0;
    record.TransmissionDone = 0;
    return false;
}

bool saveCalibration(Variables& v) {
    v.CalibrationRecord.Magic = CalibrationRecord::kMagic;
    const auto raw = calibrationRecordBytes(v.CalibrationRecord);
    std::vector<uint8_t> container;
    try {
        container = compressor::compressBytes(raw, compressor::TCompressMode::Good);
    } catch (const compressor::CompressError& error) {
        showMessage(MessageKind::Error, error.what());
        return false;
    }

    const std::string path = resolveFileNoCase(v.AppDir, kCalibrationFileName);
    QSaveFile file(QString::fromStdString(path));
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.write(reinterpret_cast<const char*>(container.data()), static_cast<qint64>(container.size())) ==
                        static_cast<qint64>(container.size()) &&
                    file.commit();
    if (!ok) {
        showMessage(MessageKind::Error, "Cannot create file \"" + path + "\". " + qtReason(file));
        return false;
    }
    return true;
}

}  // namespace analyser
