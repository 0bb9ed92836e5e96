// The calibration loader on any file content: it takes a compatible record or reports the
// file incompatible with zeroed tables, never anything between; a record it takes comes
// back the same through the save's own encoding.
// The magic lies inside a coded body, where random edits hardly ever change it alone. So
// every input is also taken as a record's bytes (zeros past its end) in the container's
// stored form, whose fields the fuzzer edits directly, and around every record taken the
// magic one step either way is tried too. A stored record is taken exactly when the magic
// is ours, and then byte for byte, reserved bytes and all.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "analyser/core/calibration_record.h"
#include "platform/dialogs/message_hook.h"
#include "fuzz/analyser/analyser_file_fuzz.h"
#include "fuzz/analyser/stored_container.h"

using namespace analyser;
using namespace fuzzsupport;

namespace {

std::vector<std::string> messages;

bool zeroed(const CalibrationRecord& r) {
    static const CalibrationRecord zero;
    return r.ReflectionDone == 0 && r.TransmissionDone == 0 &&
           std::memcmp(r.ReflectionCal, zero.ReflectionCal, sizeof r.ReflectionCal) == 0 &&
           std::memcmp(r.TransmissionCal, zero.TransmissionCal, sizeof r.TransmissionCal) == 0;
}

// Loads content over what an earlier calibration left; the record taken, if any.
std::optional<CalibrationRecord> load(std::span<const uint8_t> content) {
    messages.clear();
    Variables v = freshVariables();
    v.CalibrationRecord.ReflectionCal[17] = 5;
    v.CalibrationRecord.ReflectionDone = 1;
    const bool taken = takeCalibrationFile(v, content);
    const auto decoded = decodeCalibrationFile(content);
    require(taken == decoded.has_value());
    if (!taken) {
        require(messages.size() == 1 && messages[0] == kCalibrationIncompatible);
        require(zeroed(v.CalibrationRecord));
        return std::nullopt;
    }
    const auto raw = calibrationRecordBytes(v.CalibrationRecord);
    require(messages.empty() && v.CalibrationRecord.Magic == CalibrationRecord::kMagic);
    require(calibrationRecordBytes(*decoded) == raw);

    Variables w = freshVariables();
    require(takeCalibrationFile(w, encodeCalibrationFile(v.CalibrationRecord)));
    require(calibrationRecordBytes(w.CalibrationRecord) == raw);
    return v.CalibrationRecord;
}

// The record in the stored form; true when it was taken.
bool takesStored(const std::array<uint8_t, kCalibrationRecordSize>& stored) {
    const auto taken = load(storedContainer(stored));
    require(taken.has_value() == (calibrationRecordFromBytes(stored).Magic == 30092008));
    if (taken) require(calibrationRecordBytes(*taken) == stored);
    return taken.has_value();
}

void tryNeighbours(const CalibrationRecord& taken) {
    for (const int step : {-1, 1}) {
        CalibrationRecord r = taken;
        r.Magic += step;
        takesStored(calibrationRecordBytes(r));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool hooked = (platform::setMessageHandler([](const platform::Message& message) {
                                    require(message.kind == platform::MessageKind::Error);
                                    messages.push_back(message.text);
                                    return platform::MessageAnswer::Ok;
                                }), true);
    (void)hooked;
    if (const auto taken = load({data, size})) tryNeighbours(*taken);

    std::array<uint8_t, kCalibrationRecordSize> stored{};
    std::copy_n(data, std::min(size, stored.size()), stored.begin());
    if (takesStored(stored)) tryNeighbours(calibrationRecordFromBytes(stored));
    return 0;
}
