#include "analyser/core/sweep_file.h"

#include <charconv>
#include <iterator>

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

namespace {

// The shortest text that reads back as the same single: what was typed (at most five
// characters, so at most four digits, well within a single's precision), not the
// single's binary expansion (0.1 would show as 0.100000001490116, and the offset edit
// holds five characters). The record's offset is finite (decodeSweepFile refuses others).
std::string singleText(float value, const platform::NumberLocale& locale) {
    char digits[32];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    long double shortest = value;
    platform::parseNumber(std::string(digits, written.ptr), shortest, {'.', ','});
    return platform::formatGeneral(shortest, locale);
}

}  // namespace

SweepEditTexts sweepEditTexts(const SweepRecord& record, const platform::NumberLocale& locale) {
    return {platform::formatGeneral(record.FStartHz / 1000000.0L, locale),
            platform::formatGeneral(record.FEndHz / 1000000.0L, locale), std::to_string(record.Samples),
            singleText(record.RlOffsetDb, locale)};
}

std::string loadedSweepCaption(const std::string& modeCaption, const std::string& path) {
    return " Divo dizuVOZ - Mode : " + modeCaption + " ( " + path + ")";
}

}  // namespace analyser
