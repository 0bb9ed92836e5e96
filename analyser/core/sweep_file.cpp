#include "analyser/core/sweep_file.h"

#include "analyser/core/data_file_io.h"
#include "platform/dialogs/message_hook.h"
#include "analyser/compress/compress_errors.h"

namespace analyser {

using platform::MessageKind;
using platform::showMessage;

bool saveSweepFile(const std::string& path, const SweepRecord& record) {
    std::vector<uint8_t> content;
    try {
        content = encodeSweepFile(record);
    } catch (const compressor::CompressError& error) {   // the coder found no memory
        showMessage(MessageKind::Error, error.what());
        return false;
    }
    return writeFileAtomically(path, content);
}

std::optional<SweepRecord> loadSweepFile(const std::string& path) {
    const auto content = readDataFile(path, kMaxDataFileBytes);
    if (!content) return std::nullopt;
    auto record = decodeSweepFile(*content);
    if (!record) showMessage(MessageKind::Error, kSweepFileIncompatible);
    return record;
}

SweepEditTexts sweepEditTexts(const SweepRecord& record, const platform::NumberLocale& locale) {
    return {platform::formatGeneral(record.FStartHz / 1000000.0L, locale),
            platform::formatGeneral(record.FEndHz / 1000000.0L, locale), std::to_string(record.Samples),
            platform::formatGeneral(record.RlOffsetDb, locale)};
}

std::string loadedSweepCaption(const std::string& modeCaption, const std::string& path) {
    return " Divo dizuVOZ - Mode : " + modeCaption + " ( " + path + ")";
}

}  // namespace analyser
