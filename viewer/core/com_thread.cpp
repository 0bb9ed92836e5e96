/*
 * Runs the sweep loop on its own thread: open the port, copy the host's settings, send a request,
 * poll until the whole reply is queued, pass it on and start again. Busy marks a request in
 * flight, so settings change only between requests. Termination is a flag plus a condition
 * variable that cuts short each pause, and the main thread has to serve hand-overs while it waits
 * for the end.
 */
#include "viewer/core/com_thread.h"

#include <algorithm>
#include <utility>

#include "viewer/core/sweep_command.h"
#include "viewer/serial/vum_comport.h"

namespace viewer {

std::chrono::milliseconds TComThreadTiming::DefaultReplyTimeout(int32_t count) {
    // The count is widened to 64 bits before multiplying. Up to 96 points (4992 ms) the 5 s floor
    // applies; 97 points give 5044 ms.
    return std::max(std::chrono::milliseconds(5000), std::chrono::milliseconds(52) * int64_t(count));
}

void ReplySilence::Start(Clock::time_point now) {
    m_lastHeard = now;
    m_heard = 0;
}

bool ReplySilence::Expired(uint32_t waiting, Clock::time_point now, std::chrono::milliseconds timeout) {
    // Any change in the byte count restarts the clock, so a slow reply that keeps trickling in
    // does not expire.
    if (waiting != m_heard) {
        m_heard = waiting;
        m_lastHeard = now;
        return false;
    }
    return now - m_lastHeard >= timeout;
}

TComThread::TComThread(TComThreadHost& host, int32_t startKhz, int32_t endKhz, int32_t stepCount,
                       uint32_t portNumber, PortPaths portPaths, MainThreadHandOver& handOver,
                       TComThreadTiming timing)
    : StartKhz(startKhz),
      EndKhz(endKhz),
      StepCount(stepCount),
      PortNumber(portNumber),
      m_host(host),
      m_portPaths(std::move(portPaths)),
      m_handOver(handOver),
      m_timing(std::move(timing)) {}

TComThread::~TComThread() {
    Terminate();
    if (m_thread.joinable()) m_thread.join();
}

void TComThread::Resume() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { Execute(); });
}

void TComThread::Terminate() {
    {
        // Setting the flag under the lock keeps the notification from falling between the worker's
        // check of the flag and its wait, which would cost a full pause.
        std::lock_guard<std::mutex> lock(m_pauseLock);
        m_terminated = true;
    }
    m_pauseCv.notify_all();
}

void TComThread::StopAndWait() {
    Terminate();
    if (!m_thread.joinable()) return;
    // Joining straight away could deadlock: the worker may itself be waiting for the main thread
    // to run a port hand-over.
    m_handOver.serveUntil([this] { return Finished(); });
    m_thread.join();
}

bool TComThread::pause(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(m_pauseLock);
    m_pauseCv.wait_for(lock, d, [this] { return m_terminated.load(); });
    return !m_terminated;
}

void TComThread::Execute() {
    try {
        TVumComPort port(m_handOver);
        ReplyBuffer.assign(kMaxReplyBytes, 0);
        port.SetPortPaths(m_portPaths);
        port.SetPort(int32_t(PortNumber));
        port.SetBaudrate(115200);
        port.SetByteSize(8);
        port.SetStopBits(sbOne);
        port.SetParity(ptNone);
        port.FlowCtrl().SetXonXoff(false);
        port.OnDataAvailable = [](TVumComPort*) {};   // keeps received bytes queued
        port.SetRxBuffer(16384);
        port.SetStallLimit(m_timing.WriteStall);
        port.SetActive(true);

        port.PurgeTx();
        pause(m_timing.Settle);
        port.PurgeRx();
        Busy = false;
        ReplySilence silence;
        while (!m_terminated) {
            if (port.DeviceLost())
                throw EVumComPort(port.LostText());
            if (!Busy) {
                Busy = true;
                if (!pause(m_timing.Pause)) break;
                m_host.CopySettingsToThread(*this);
                port.PurgeRx();
                port.WriteString(SweepCommandText(StartKhz, EndKhz, StepCount, DdsKhzFactor));
                silence.Start(std::chrono::steady_clock::now());
                ++RequestsSent;
            }
            if (!pause(m_timing.Pause)) continue;
            // Four bytes per point, so 100 points need 400. StepCount still holds the value the
            // request was sent with.
            const uint32_t needed = 4u * uint32_t(StepCount);
            const uint32_t waiting = port.InQueCount();
            if (waiting >= needed) {
                port.Read(ReplyBuffer.data(), int32_t(needed));
                m_host.SweepDone(*this, ReplyBuffer.data());
                ++RepliesDone;
                Busy = false;
            } else if (silence.Expired(waiting, std::chrono::steady_clock::now(), m_timing.ReplyTimeout(StepCount))) {
                ++TimeOuts;
                Busy = false;   // the next request purges what came of this one
            }
        }
    } catch (const std::exception& e) {
        // An exception leaving a thread function would end the program. The port, local to the try
        // block, is already destroyed here.
        m_host.SweepFailed(e.what());
    }
    ReplyBuffer.clear();
    ReplyBuffer.shrink_to_fit();
    // Set before wake(), so that serveUntil finds the condition true when it is woken.
    m_finished = true;
    m_handOver.wake();
}

}  // namespace viewer
