#pragma once
// The sweep settings and the reply hand-over that the window shares with its worker,
// all guarded by SweepLock. The window writes the settings under the lock; the worker
// copies them before every sweep (CopySettingsToThread) and hands each reply back with
// the settings it was asked with (SweepDone); the point pass takes a copy under the lock.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "viewer/core/com_thread.h"
#include "viewer/core/sweep_command.h"

namespace viewer {

struct SweepSnapshot {
    int32_t StartKhz = 0;
    int32_t EndKhz = 0;
    int32_t StepCount = 0;
    long double KhzFactor = 0;
    std::vector<uint8_t> Reply;   // 4 x StepCount bytes
};

class SweepExchange : public TComThreadHost {
public:
    SweepExchange();

    std::mutex SweepLock;

    // Settings (window thread writes under SweepLock).
    int32_t StartKhz = 100;
    int32_t EndKhz = 30000;
    int32_t StepCount = 500;
    int32_t DdsClockHz = 400000000;
    long double DdsKhzFactor;

    // Hand-over (worker writes in SweepDone under SweepLock).
    int32_t SweepStartKhz;
    int32_t SweepEndKhz;
    int32_t SweepStepCount;
    long double SweepKhzFactor;
    std::array<uint8_t, kMaxReplyBytes> RawReply{};

    // Called on the worker's thread after a reply was stored (the window posts itself a
    // message) and when the worker ends on an error.
    std::function<void()> OnSweepReady;
    std::function<void(const std::string&)> OnSweepFailed;

    void CopySettingsToThread(TComThread& thread) override;
    void SweepDone(TComThread& thread, const uint8_t* reply) override;
    void SweepFailed(const std::string& text) override;

    SweepSnapshot TakeSnapshot();
    // Window thread: settings writes.
    void SetStartKhz(int32_t v);
    void SetEndKhz(int32_t v);
    void SetRange(int32_t startKhz, int32_t endKhz);
    void SetStepCount(int32_t v);
    void SetDdsClockHz(int32_t v);   // also DdsKhzFactor
};

}  // namespace viewer
