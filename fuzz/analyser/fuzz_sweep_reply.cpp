// A sweep over an in-memory link fed any reply, in any pieces, then the measurement
// arithmetic on what it took. The link sends one command of samples + 2 points; it takes
// the reply only when the whole of it came before the time-out, each point's words from
// its four bytes (low byte first, the first sample skipped when the firmware's step is
// compensated), shows each failure once, ends with the LED off, and its progress only
// climbs. The arithmetic gives no NaN, a loss of at least 0 dB and a phase of the word's
// size.
// Input: flags (transmission, step compensation, VNA1, half-range phase), samples less 10
// (2 bytes), start in 100 kHz, span in kHz (2 bytes, high first), then the reply in pieces.
#include <cmath>
#include <memory>
#include <string>

#include "analyser/core/compute_measures.h"
#include "fuzz/analyser/analyser_file_fuzz.h"
#include "fuzz/analyser/link_fuzz.h"

using namespace analyser;
using namespace fuzzsupport;

namespace {

uint16_t word(const std::string& reply, int sample, int offset) {
    const auto* b = reinterpret_cast<const unsigned char*>(reply.data()) + 4 * sample + offset;
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

// The progress texts: "p%", p from 0 to 100 never falling, then "" after a reply.
void requireProgress(const std::vector<std::string>& texts, bool ok) {
    int last = -1;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (ok && i + 1 == texts.size()) {
            require(texts[i].empty());
            break;
        }
        const std::string& t = texts[i];
        require(t.size() >= 2 && t.back() == '%' && t.find_first_not_of("0123456789") == t.size() - 1);
        const int p = std::stoi(t);
        require(p >= last && p <= 100);
        last = p;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    const uint8_t flags = input.byte();
    const int samplesLow = input.byte(), samplesHigh = input.byte();
    const uint16_t samples = static_cast<uint16_t>(kMinSamples + (samplesLow | samplesHigh << 8) % (kMaxSamples - kMinSamples + 1));
    const double startHz = 100000.0 * (1 + input.byte());
    const int spanHigh = input.byte(), spanLow = input.byte();
    const double endHz = startHz + 1000.0 * (1 + spanHigh * 256 + spanLow);

    static auto v = std::make_unique<Variables>();   // about 110 KB: off the stack
    *v = freshVariables();
    v->ComOpen = true;
    v->Vna1Mode = flags & 4;
    v->PhaseHalfRange = flags & 8;
    v->TransmissionMode = flags & 1;
    v->Samples = samples;
    v->FStartHz = static_cast<uint32_t>(startHz);
    for (int k = 0; k < CalibrationRecord::kEntries; ++k) {
        v->CalibrationRecord.ReflectionCal[k] = static_cast<int16_t>(k % 300 - 100);
        v->CalibrationRecord.TransmissionCal[k] = static_cast<int16_t>(200 - k % 250);
    }

    capturedMessages().clear();
    FuzzClock clock;
    FuzzPort port(input, clock);
    port.open();
    FuzzView view;
    view.compensation = flags & 2;
    InstrumentLink link(*v, port, clock);
    link.setView(&view);
    const bool ok = link.Sweep(samples, flags & 1, startHz, endHz);

    const int count = samples + 2;
    const std::size_t expected = 4u * count;
    // A port that fails while the stale bytes are drained fails the sweep before its command.
    require((port.written.empty() && port.failed && !ok) ||
            port.written == sweepCommandText(flags & 1, DdsWord(view.compensation ? startHz - v->StepHz : startHz, 1, v->DdsFactor),
                                             count, DdsWord(v->StepHz, 1, v->DdsFactor)));
    require(!view.led);
    requireProgress(view.progress, ok);
    const auto& messages = capturedMessages();
    if (!ok) {
        require(messages.size() == 1);
        if (port.failed) {
            require(messages[0] == kDeviceGone && view.timeouts == 0);
        } else {
            require(messages[0] == kNoReceiptError && view.timeouts == 1 && port.received.size() < expected);
        }
        return 0;
    }
    require(messages.empty() && view.timeouts == 0 && !port.failed && port.received.size() >= expected);

    const std::string& reply = port.received;
    const int skip = view.compensation ? 1 : 0;
    const int last = view.compensation ? samples : samples + 1;
    for (int i = 0; i <= last; ++i) {
        const int sample = view.compensation && i == 0 ? 2 : i + skip;   // point 0 copies point 1
        require(v->RawPhase[i] == word(reply, sample, 0) && v->RawMag[i] == word(reply, sample, 2));
    }

    ComputeMeasures(*v);
    for (int i = 0; i <= samples; ++i) {
        for (const double q : {v->FreqHz[i], v->PhaseDeg[i], v->LossDb[i], v->SwrRatio[i], v->RsOhm[i], v->XsOhm[i], v->ZAbsOhm[i]})
            require(!std::isnan(q));
        require(v->LossDb[i] >= 0);
        require(std::fabs(v->PhaseDeg[i]) == static_cast<double>(v->RawPhase[i] * 180.0L / 1023.0L));
    }
    return 0;
}
