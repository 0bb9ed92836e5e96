/*
 * Runs a measuring instrument over a serial port: opens and closes the port, sends sweep commands,
 * waits for the binary reply and turns it into raw phase and magnitude arrays. A sweep goes from
 * Hz to DDS words, out line by line, back through m_reply into the shared Variables, then on to
 * the calibration values for the same range. ComOpen in those Variables records whether the port
 * can be used, and a failed write clears it. Sweep, SetGeneratorFrequency and probeInstrument need
 * a port opened beforehand; ParkInstrument closes it.
 */
#include "analyser/core/sweep_engine.h"

#include "analyser/core/number_text.h"
#include "platform/dialogs/message_hook.h"

#include "platform/text/number_format.h"
#include "platform/text/rounding.h"

#include <algorithm>
#include <limits>

namespace analyser {

using platform::MessageKind;
using platform::showMessage;

namespace {
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr milliseconds kLinePause{10};     // after each line of a sweep command
constexpr milliseconds kShortPause{1};     // around the park and probe lines
// The wait for a reply polls at this interval rather than spinning a core; the reply
// of a full sweep takes about 350 ms on the wire, so the delay is negligible.
constexpr microseconds kPollInterval{500};

std::string numberText(int64_t value) { return std::to_string(value); }

// What a link without a view reports to.
class NoSweepView : public SweepView {
public:
    void setLed(bool) override {}
    void setProgressText(const std::string&) override {}
    void setStepText(const std::string&) override {}
    void sweepTimedOut() override {}
    bool stepBugCompensation() const override { return false; }
};
}  // namespace

// A multiplier of zero or less counts as 1, which also avoids a division by zero. With multiplier
// 1 and 10.737523 counts per Hz, 1000000 Hz gives 10737523; with multiplier 2 the word is half of
// that before rounding.
int64_t DdsWord(long double hz, int multiplier, long double countsPerHz) {
    if (multiplier <= 0) multiplier = 1;
    return platform::roundHalfEven(hz / multiplier * countsPerHz);
}

std::string sweepCommandText(bool transmission, int64_t startWord, int64_t count, int64_t stepWord) {
    return std::string(transmission ? "1" : "0") + "\r" + numberText(startWord) + "\r" +
           numberText(count) + "\r" + numberText(stepWord) + "\r";
}

// Nothing expected counts as complete, which avoids a division by zero. Halves go to the even
// number: 1 byte of 8 is 12.5 and shows "12%". Surplus bytes stay at "100%".
std::string progressText(std::size_t received, std::size_t expected) {
    int64_t p = expected == 0 ? 100
                              : platform::roundHalfEven(static_cast<long double>(received) / expected * 100.0L);
    return numberText(std::min<int64_t>(p, 100)) + "%";
}

InstrumentLink::InstrumentLink(Variables& vars, InstrumentPort& port, LinkClock& clock)
    : m_vars(vars), m_port(port), m_clock(clock) {
    // Room for the longest reply plus 4096 bytes of surplus, so the appends in the wait loop
    // normally need no reallocation.
    m_reply.reserve(4 * (kMaxSamples + 2) + 4096);
}

SweepView& InstrumentLink::view() {
    static NoSweepView none;
    return m_view ? *m_view : none;
}

int32_t InstrumentLink::ShowStep(double startHz, double endHz, double samples) {
    // From 1000000 to 3000000 Hz in 400 samples the step is 5000. The clamp below keeps an extreme
    // range from overflowing the 32-bit result.
    const int64_t n = platform::roundHalfEven((static_cast<long double>(endHz) - startHz) / samples);
    const auto step = static_cast<int32_t>(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(),
                                                               std::numeric_limits<int32_t>::max()));
    view().setStepText("(Step : " + numberText(step) + " Hz)");
    return step;
}

void InstrumentLink::serialFailure(const std::string& text) {
    showMessage(MessageKind::Error, text);
}

bool InstrumentLink::OpenPort() {
    // Cleared first, so the early return after a failed open leaves it false. Without ComSelected
    // no open is tried, and the result depends on whether the port is already open.
    m_vars.ComOpen = false;
    if (m_vars.ComSelected) {
        try {
            m_port.setPortNumber(m_vars.ComNumber);
            m_port.open();
        } catch (const platform::SerialError& e) {
            // The layer's own text names the port and the reason; nothing else is reported.
            serialFailure(e.what());
            return false;
        }
    }
    if (!m_port.isOpen()) showMessage(MessageKind::Error, kPortAccessError);
    m_vars.ComOpen = m_port.isOpen();
    return m_vars.ComOpen;
}

void InstrumentLink::ClosePort() {
    if (!m_vars.ComOpen) return;
    // Cleared before the close, so the flag is false even when close throws.
    m_vars.ComOpen = false;
    try {
        m_port.close();
    } catch (const platform::SerialError& e) {
        serialFailure(e.what());   // closed all the same; the last bytes did not leave
    }
}

void InstrumentLink::closeAfterFailure() {
    try {
        m_port.close();
    } catch (const platform::SerialError&) {
        // The write's failure is the one reported.
    }
    m_vars.ComOpen = false;
}

bool InstrumentLink::send(const std::string& line) {
    try {
        m_port.write(line + "\r");
        return true;
    } catch (const platform::SerialError& e) {
        // Closing comes before the message, so ComOpen is already false while the error is shown.
        closeAfterFailure();
        serialFailure(e.what());
        return false;
    }
}

bool InstrumentLink::Sweep(uint16_t samples, bool transmission, double startHz, double endHz) {
    // A count of 0 becomes 1, since the step and the calibration increment are both divided by it.
    samples = std::clamp<uint16_t>(samples, 1, kMaxSamples);
    view().setLed(true);
    auto fail = [this] {
        view().setLed(false);
        return false;
    };
    try {
        // Bytes left from an earlier command would count towards the expected length and shift
        // every 4-byte group of the new reply.
        m_port.discardReceive();
        m_port.discardTransmit();
        m_port.readAll();
    } catch (const platform::SerialError& e) {
        serialFailure(e.what());
        return fail();
    }
    std::string progress = "0%";
    view().setProgressText(progress);
    m_clock.pause(kShortPause);

    m_vars.StepHz = static_cast<float>(ShowStep(startHz, endHz, samples));
    const bool compensate = view().stepBugCompensation();
    // Starting one step lower is undone when parsing, where point i takes reply sample i + 1. With
    // start 1000000 and step 5000 the command starts at 995000, and reply sample 2 becomes point
    // 1, at 1005000.
    if (compensate) startHz -= m_vars.StepHz;

    // 400 samples ask for 402 points, a reply of 1608 bytes.
    const int count = samples + 2;
    const std::string lines[4] = {
        transmission ? "1" : "0",
        numberText(DdsWord(startHz, m_vars.Multiplier, m_vars.DdsFactor)),
        numberText(count),
        numberText(DdsWord(m_vars.StepHz, m_vars.Multiplier, m_vars.DdsFactor)),
    };
    for (const auto& line : lines) {
        if (!send(line)) return fail();
        m_clock.pause(kLinePause);
    }

    const std::size_t expected = 4u * count;
    // The limit covers the whole reply; arriving bytes do not restart it.
    const auto t0 = m_clock.now();
    m_reply.clear();
    while (m_reply.size() < expected) {
        if (m_clock.now() - t0 > kSweepTimeout) {
            view().setLed(false);
            try {
                m_port.readAll();
            } catch (const platform::SerialError&) {
            }
            showMessage(MessageKind::Error, kNoReceiptError);
            view().sweepTimedOut();
            return false;
        }
        try {
            m_reply += m_port.readAll();
        } catch (const platform::SerialError& e) {
            serialFailure(e.what());
            return fail();
        }
        std::string now = progressText(m_reply.size(), expected);
        // The loop polls every half millisecond, so the view is only called when the percentage
        // text changes.
        if (now != progress) {
            progress = std::move(now);
            view().setProgressText(progress);
        }
        if (m_reply.size() < expected) m_clock.pause(kPollInterval);
    }

    auto sample = [this](int j, int i) {
        // The unsigned view matters: where char is signed, bytes from 128 up would turn negative
        // and spoil the words. Bytes 52 and 18 give 52 + 256 x 18 = 4660.
        const auto* b = reinterpret_cast<const unsigned char*>(m_reply.data()) + 4 * j;
        m_vars.RawPhase[i] = static_cast<uint16_t>(b[0] + 256 * b[1]);
        m_vars.RawMag[i] = static_cast<uint16_t>(b[2] + 256 * b[3]);
    };
    if (compensate) {
        // Reply samples 0 and 1 are not used: point i stands for start + i x step.
        for (int i = 0; i <= samples; ++i) sample(i + 1, i);
        // The loop filled point 0 from reply sample 1; this replaces it with point 1, which came
        // from sample 2.
        m_vars.RawPhase[0] = m_vars.RawPhase[1];
        m_vars.RawMag[0] = m_vars.RawMag[1];
    } else {
        for (int i = 0; i <= samples + 1; ++i) sample(i, i);
    }

    takeCalibrationValues(samples, startHz, endHz);

    view().setProgressText(std::string());
    view().setLed(false);
    return true;
}

void InstrumentLink::takeCalibrationValues(uint16_t samples, double startHz, double endHz) {
    // The values depend on the range as sent, the sample count, the extender and the
    // table scale: rebuild whenever one of them changed, not only on request.
    const CalibrationInputs inputs{startHz, endHz, samples, m_vars.Multiplier, m_vars.FMaxHz};
    if (!m_vars.RecalcCal && m_haveCalibrationInputs && inputs == m_lastCalibrationInputs) return;

    const std::string step = platform::formatThousands(platform::roundHalfEven(m_vars.StepHz), numberLocaleFor(m_vars));
    view().setStepText("(Step : " + step + "Hz)");
    const int multiplier = m_vars.Multiplier > 0 ? m_vars.Multiplier : 1;
    // One table step in Hz. With FMaxHz 180000000 it is 180000, so a start of 1800000 Hz lies at
    // position 10. Up to 180 MHz in 400 samples, the increment is 990 / 400 = 2.475, and the first
    // points take entries 10, 12 and 15.
    const long double k = m_vars.FMaxHz / 1000.0L;
    long double pos = (static_cast<long double>(startHz) / multiplier) / k;
    const long double inc = ((static_cast<long double>(endHz) / multiplier) / k - pos) / samples;
    const auto& record = m_vars.CalibrationRecord;
    for (int j = 1; j <= samples; ++j) {
        // A position outside the table (a start below half a table step) takes the
        // nearest entry.
        const auto e = static_cast<int>(std::clamp<int64_t>(platform::roundHalfEven(pos), 1,
                                                            CalibrationRecord::kEntries));
        m_vars.CalSweepRef[j] = record.reflection(e);
        m_vars.CalSweepTra[j] = record.transmission(e);
        pos += inc;
    }
    // A request is used up by one rebuild; later sweeps with equal inputs return early and keep
    // the stored values.
    m_vars.RecalcCal = false;
    // The loop starts at point 1, so point 0 borrows its neighbour's values.
    m_vars.CalSweepRef[0] = m_vars.CalSweepRef[1];
    m_vars.CalSweepTra[0] = m_vars.CalSweepTra[1];
    m_lastCalibrationInputs = inputs;
    m_haveCalibrationInputs = true;
}

bool InstrumentLink::ParkInstrument() {
    if (!m_vars.ComOpen) return true;
    // A line that failed before was closed then (ComOpen false); a failure here is new,
    // typically an adapter that has stopped taking data, and is reported once.
    try {
        // Writes go straight to the port instead of through send, so one handler covers both the
        // lines and the close, and a failure gives a single message. ComOpen ends false either
        // way.
        for (const char* line : {"0", "10", "1", "0"}) {
            m_clock.pause(kShortPause);
            m_port.write(std::string(line) + "\r");
        }
        m_clock.pause(kShortPause);
        m_port.close();
        m_vars.ComOpen = false;
    } catch (const platform::SerialError& e) {
        closeAfterFailure();
        serialFailure(e.what());
    }
    return true;
}

// Each step runs only if the one before succeeded, and the LED goes off on every path. The result
// is true even after a failure; a failed write shows in ComOpen. The multiplier is not applied
// here, unlike in DdsWord. The reply is not read; the next Sweep discards it.
bool InstrumentLink::SetGeneratorFrequency(double hz, double countsPerHz) {
    view().setLed(true);
    bool ok = true;
    try {
        m_port.discardReceive();
        m_port.discardTransmit();
    } catch (const platform::SerialError& e) {
        serialFailure(e.what());
        ok = false;
    }
    if (ok) {
        m_clock.pause(kShortPause);
        ok = send("0");
    }
    if (ok) {
        m_clock.pause(kLinePause);
        ok = send(numberText(platform::roundHalfEven(static_cast<long double>(hz) * countsPerHz)));
    }
    if (ok) {
        m_clock.pause(kLinePause);
        ok = send("1");
    }
    if (ok) {
        m_clock.pause(kShortPause);
        ok = send("0");
    }
    if (ok) m_clock.pause(kShortPause);
    view().setLed(false);
    return true;
}

bool InstrumentLink::probeInstrument() {
    for (const char* line : {"0", kProbeStartWord, "1", "0"}) {
        m_clock.pause(kShortPause);
        if (!send(line)) return false;
    }
    m_clock.pause(kProbeWait);
    try {
        // One point answers with 4 bytes. They are counted, not read, so bytes left from before
        // the probe would make the comparison fail.
        return m_port.bytesWaiting() == 4;
    } catch (const platform::SerialError& e) {
        serialFailure(e.what());
        return false;
    }
}

}  // namespace analyser
