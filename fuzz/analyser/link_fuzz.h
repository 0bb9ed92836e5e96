#pragma once
// An in-memory instrument for the fuzz targets of the analyser's link: the port hands out
// the bytes the input gives, in the pieces it gives; the clock moves only when the link
// pauses, and jumps once the input is used up, so that the reply's time-out comes at once.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analyser/core/instrument_port.h"
#include "analyser/core/sweep_engine.h"
#include "fuzz/fuzz_support.h"
#include "platform/dialogs/message_hook.h"
#include "platform/serial/serial_port.h"

namespace fuzzsupport {

inline constexpr const char* kDeviceGone = "COM1: the device is gone";

class FuzzClock : public analyser::LinkClock {
public:
    std::chrono::steady_clock::time_point now() override { return m_now; }
    void pause(std::chrono::microseconds d) override { m_now += idle ? std::chrono::seconds(10) : d; }
    bool idle = false;

private:
    std::chrono::steady_clock::time_point m_now{};
};

// Each readAll takes one piece of the input: a length byte, then that many bytes; the
// length 255 stands for a device that vanished (readAll throws).
class FuzzPort : public analyser::InstrumentPort {
public:
    FuzzPort(InputReader& input, FuzzClock& clock) : m_input(input), m_clock(clock) {}

    void setPortNumber(int n) override { m_number = n; }
    int portNumber() const override { return m_number; }
    void open() override { m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void discardReceive() override { received.clear(); }
    void discardTransmit() override {}
    std::string readAll() override {
        if (m_input.atEnd()) {
            m_clock.idle = true;
            return {};
        }
        const uint8_t length = m_input.byte();
        if (length == 255) {
            failed = true;
            throw platform::SerialError(kDeviceGone);
        }
        std::string piece = m_input.bytes(length);
        received += piece;
        return piece;
    }
    void write(const std::string& bytes) override {
        if (!m_open) std::abort();   // the link writes only to an open port
        if (++m_writes == failOnWrite) {
            failed = true;
            throw platform::SerialError(kDeviceGone);
        }
        if (written.empty()) received.clear();   // bytes before the command are stale, not its reply
        written += bytes;
        if (std::count(written.begin(), written.end(), '\r') == 4) received += answer;
    }
    std::size_t bytesWaiting() override { return received.size(); }

    std::string answer;     // waiting once a whole command (four lines) came
    int failOnWrite = 0;    // the write of that number (from 1) throws
    std::string received;   // every byte handed out or waiting since the command began
    std::string written;
    bool failed = false;

private:
    InputReader& m_input;
    FuzzClock& m_clock;
    int m_number = 0;
    int m_writes = 0;
    bool m_open = false;
};

class FuzzView : public analyser::SweepView {
public:
    void setLed(bool on) override { led = on; }
    void setProgressText(const std::string& text) override { progress.push_back(text); }
    void setStepText(const std::string&) override {}
    void sweepTimedOut() override { ++timeouts; }
    bool stepBugCompensation() const override { return compensation; }

    bool compensation = true;
    bool led = false;
    std::vector<std::string> progress;
    int timeouts = 0;
};

// Every message the link shows: all are errors.
inline std::vector<std::string>& capturedMessages() {
    static std::vector<std::string> messages;
    static const bool hooked = (platform::setMessageHandler([](const platform::Message& message) {
                                    if (message.kind != platform::MessageKind::Error) std::abort();
                                    messages.push_back(message.text);
                                    return platform::MessageAnswer::Ok;
                                }), true);
    (void)hooked;
    return messages;
}

}  // namespace fuzzsupport
