/*
 * Passes settings from the window to the worker and replies back, with one mutex over both
 * directions. A reply is stored with the worker's own copy of the settings, so edits made during a
 * sweep touch only the next one. Each reply overwrites the last, so a slow reader gets just the
 * newest.
 */
#include "viewer/core/sweep_exchange.h"

#include <cstring>

namespace viewer {

// Relies on declaration order: the clock and settings already hold their defaults when these
// initialisers read them.
SweepExchange::SweepExchange()
    : DdsKhzFactor(DdsKhzFactorFor(DdsClockHz)),
      SweepStartKhz(StartKhz),
      SweepEndKhz(EndKhz),
      SweepStepCount(StepCount),
      SweepKhzFactor(DdsKhzFactor) {}

void SweepExchange::CopySettingsToThread(TComThread& thread) {
    std::lock_guard<std::mutex> lock(SweepLock);
    thread.StartKhz = StartKhz;
    thread.EndKhz = EndKhz;
    thread.StepCount = StepCount;
    thread.DdsKhzFactor = DdsKhzFactor;
}

void SweepExchange::SweepDone(TComThread& thread, const uint8_t* reply) {
    {
        std::lock_guard<std::mutex> lock(SweepLock);
        SweepStartKhz = thread.StartKhz;
        SweepEndKhz = thread.EndKhz;
        SweepStepCount = thread.StepCount;
        SweepKhzFactor = thread.DdsKhzFactor;
        // The count must not exceed 4000, which fills RawReply's 16000 bytes.
        std::memcpy(RawReply.data(), reply, 4 * std::size_t(SweepStepCount));
    }
    // Called with the lock released, because a handler that calls TakeSnapshot would otherwise
    // deadlock on the same mutex.
    if (OnSweepReady) OnSweepReady();
}

void SweepExchange::SweepFailed(const std::string& text) {
    if (OnSweepFailed) OnSweepFailed(text);
}

SweepSnapshot SweepExchange::TakeSnapshot() {
    std::lock_guard<std::mutex> lock(SweepLock);
    SweepSnapshot s;
    s.StartKhz = SweepStartKhz;
    s.EndKhz = SweepEndKhz;
    s.StepCount = SweepStepCount;
    s.KhzFactor = SweepKhzFactor;
    // Bytes beyond the count may be left from a longer sweep.
    s.Reply.assign(RawReply.begin(), RawReply.begin() + 4 * std::ptrdiff_t(SweepStepCount));
    return s;
}

void SweepExchange::SetStartKhz(int32_t v) {
    std::lock_guard<std::mutex> lock(SweepLock);
    StartKhz = v;
}

void SweepExchange::SetEndKhz(int32_t v) {
    std::lock_guard<std::mutex> lock(SweepLock);
    EndKhz = v;
}

void SweepExchange::SetRange(int32_t startKhz, int32_t endKhz) {
    // One lock for both ends keeps the worker from pairing a new start with an old end.
    std::lock_guard<std::mutex> lock(SweepLock);
    StartKhz = startKhz;
    EndKhz = endKhz;
}

void SweepExchange::SetStepCount(int32_t v) {
    std::lock_guard<std::mutex> lock(SweepLock);
    StepCount = v;
}

void SweepExchange::SetDdsClockHz(int32_t v) {
    std::lock_guard<std::mutex> lock(SweepLock);
    DdsClockHz = v;
    DdsKhzFactor = DdsKhzFactorFor(v);
}

}  // namespace viewer
