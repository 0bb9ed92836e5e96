/*
 * Formats the points of a sweep as CSV text in memory, then hands the whole text to a single file
 * replacement, so formatting is finished before the disk is touched.
 */
#include "analyser/core/csv_export.h"

#include <algorithm>

#include "platform/dialogs/message_hook.h"
#include "platform/files/atomic_write.h"
#include "platform/text/number_format.h"

namespace analyser {

using platform::MessageKind;
using platform::showMessage;

std::string sweepCsvText(const Variables& v) {
    const platform::NumberLocale point{'.', ','};
    std::string text = v.TransmissionMode ? "\"Frequency(Hz)\",\"Transmission Loss(dB)\",\"Phase(deg)\"\r\n"
                                          : "\"Frequency(Hz)\",\"Return Loss(dB)\",\"Phase(deg)\"\r\n";
    // The loop includes last, so Samples = 100 gives 101 data lines; capping it at kMaxSamples
    // bounds the index, and a negative count leaves the header alone.
    const int last = std::min<int>(v.Samples, kMaxSamples);
    for (int k = 0; k <= last; ++k) {
        text += platform::formatGeneral(v.FreqHz[k], point);
        text += ',';
        text += platform::formatF(v.LossDb[k], 15, 2, point);
        text += ',';
        text += platform::formatF(v.PhaseDeg[k], 15, 2, point);
        text += "\r\n";
    }
    return text;
}

bool saveSweepCsv(const std::string& path, const Variables& v) {
    const std::string text = sweepCsvText(v);
    // The result holds a value only on failure.
    if (!platform::replaceFile(path, text)) return true;
    showMessage(MessageKind::Error, kCsvWriteError);
    return false;
}

}  // namespace analyser
