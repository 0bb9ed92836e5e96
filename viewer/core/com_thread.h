#pragma once
// The sweep worker: owns the serial port while the viewer sweeps, sends one reflection
// sweep request after another and hands each complete reply to its host.
//
// Before every request it copies the host's settings (CopySettingsToThread) and discards
// whatever is waiting, so a lost or extra byte never shifts a later reply. A reply after
// which the line stays silent for the time-out is dropped and the request sent again. A
// port that cannot be opened, a device that goes away or stops taking data ends the
// worker (closing the port) and is reported once through SweepFailed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "viewer/serial/main_thread_handover.h"
#include "viewer/serial/vum_comport.h"

namespace viewer {

class TComThread;

// What the worker needs from the window; called on the worker's thread.
class TComThreadHost {
public:
    virtual ~TComThreadHost() = default;
    // Under the window's lock: the current settings into the worker's copies.
    virtual void CopySettingsToThread(TComThread& thread) = 0;
    // A complete reply of 4 x thread.StepCount bytes, with the settings it was asked with.
    virtual void SweepDone(TComThread& thread, const uint8_t* reply) = 0;
    // The worker ends because of this error (port not opened, device gone, write failed).
    virtual void SweepFailed(const std::string& text) = 0;
};

struct TComThreadTiming {
    std::chrono::milliseconds Pause{50};     // before each request and between polls
    std::chrono::milliseconds Settle{100};   // after opening, between the two purges
    // Longest silence while a reply of count points is awaited before asking again.
    std::function<std::chrono::milliseconds(int32_t count)> ReplyTimeout = DefaultReplyTimeout;
    // max(5 s, count x 52 ms): the instrument measures a point in at most about 52 ms,
    // and a short sweep still gets time to start.
    static std::chrono::milliseconds DefaultReplyTimeout(int32_t count);
    // A write that makes no progress this long ends the worker.
    std::chrono::milliseconds WriteStall{5000};
};

// Tells when an awaited reply has gone silent: no new byte for the time-out since the
// request or since the last byte that arrived.
class ReplySilence {
public:
    using Clock = std::chrono::steady_clock;
    void Start(Clock::time_point now);   // the request has been sent
    // waiting: the bytes of the reply received so far.
    bool Expired(uint32_t waiting, Clock::time_point now, std::chrono::milliseconds timeout);

private:
    Clock::time_point m_lastHeard{};
    uint32_t m_heard = 0;
};

class TComThread {
public:
    // portPaths: where each port number of the window's list leads; the worker opens
    // the one of portNumber.
    TComThread(TComThreadHost& host, int32_t startKhz, int32_t endKhz, int32_t stepCount,
               uint32_t portNumber, PortPaths portPaths,
               MainThreadHandOver& handOver = MainThreadHandOver::global(), TComThreadTiming timing = {});
    ~TComThread();   // terminates and joins; the caller serves the hand-overs meanwhile
    TComThread(const TComThread&) = delete;
    TComThread& operator=(const TComThread&) = delete;

    void Resume();      // starts the worker (created suspended)
    void Terminate();   // asks it to end; it closes the port within one pause
    bool Finished() const { return m_finished.load(); }
    // Main thread: Terminate, then wait for the end while serving the port's hand-overs.
    void StopAndWait();

    // The worker's copies of the settings, refreshed before every sweep.
    int32_t StartKhz;
    int32_t EndKhz;
    int32_t StepCount;
    long double DdsKhzFactor = 0;
    const uint32_t PortNumber;

    // Counters for the curious (tests): requests written, replies handed over, time-outs.
    std::atomic<int> RequestsSent{0};
    std::atomic<int> RepliesDone{0};
    std::atomic<int> TimeOuts{0};

private:
    void Execute();
    bool pause(std::chrono::milliseconds d);   // false when terminated meanwhile

    TComThreadHost& m_host;
    const PortPaths m_portPaths;
    MainThreadHandOver& m_handOver;
    TComThreadTiming m_timing;
    bool Busy = false;
    std::vector<uint8_t> ReplyBuffer;
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_finished{false};
    std::mutex m_pauseLock;
    std::condition_variable m_pauseCv;
    std::thread m_thread;
};

}  // namespace viewer
