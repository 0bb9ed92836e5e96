// The calibration loader on any file content: it takes a compatible record or reports the
// file incompatible with zeroed tables, never anything between; a record it takes comes
// back the same through the save's own encoding.
#include <cstring>
#include <vector>

#include "analyser/core/calibration_record.h"
#include "platform/dialogs/message_hook.h"
#include "fuzz/analyser/analyser_file_fuzz.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool hooked = (platform::setMessageHandler([](const platform::Message& message) {
                                    require(message.kind == platform::MessageKind::Error);
                                    messages.push_back(message.text);
                                    return platform::MessageAnswer::Ok;
                                }), true);
    (void)hooked;
    messages.clear();
    Variables v = freshVariables();
    v.CalibrationRecord.ReflectionCal[17] = 5;   // what an earlier calibration left
    v.CalibrationRecord.ReflectionDone = 1;
    const std::span<const uint8_t> content(data, size);
    const bool taken = takeCalibrationFile(v, content);
    const auto decoded = decodeCalibrationFile(content);
    require(taken == decoded.has_value());
    if (!taken) {
        require(messages.size() == 1 && messages[0] == kCalibrationIncompatible);
        require(zeroed(v.CalibrationRecord));
        return 0;
    }
    const auto raw = calibrationRecordBytes(v.CalibrationRecord);
    require(messages.empty() && v.CalibrationRecord.Magic == CalibrationRecord::kMagic);
    require(calibrationRecordBytes(*decoded) == raw);

    Variables w = freshVariables();
    require(takeCalibrationFile(w, encodeCalibrationFile(v.CalibrationRecord)));
    require(calibrationRecordBytes(w.CalibrationRecord) == raw);
    return 0;
}
