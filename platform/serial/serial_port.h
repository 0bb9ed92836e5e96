#pragma once
// A termios serial port: raw 8 data bits, the requested speed, parity and stop bits,
// no flow control, DTR and RTS raised (failure ignored: pseudo-terminals refuse it).
// Exclusive use: TIOCEXCL plus flock(LOCK_EX|LOCK_NB).
//
// Received bytes are drained from the kernel into our own buffer on every call that
// looks at the receive side (the kernel's terminal buffer holds only about 4 KB).
// Not thread-safe: one owner thread at a time.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Raised when a port cannot be opened or a write fails; the text names the port and
// carries the system's reason (for instance "Permission denied" without dialout).
class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Parity { None, Odd, Even };

struct SerialSettings {
    int baudRate = 115200;   // bit/s; a standard termios speed
    int dataBits = 8;        // 5..8
    Parity parity = Parity::None;
    int stopBits = 1;        // 1 or 2
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens devicePath with the settings; does nothing if already open.
    // Throws SerialError naming displayName (or the path when empty) on failure.
    void open(const std::string& devicePath, const SerialSettings& settings,
              const std::string& displayName = {});
    void close();                       // harmless on a closed port
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }     // -1 when closed; for poll / QSocketNotifier
    const std::string& devicePath() const { return m_path; }

    // Changes the speed of an open port (or only stores it on a closed one).
    void setSettings(const SerialSettings& settings);

    void discardReceive();              // our buffer and the kernel's input queue
    void discardTransmit();             // the kernel's output queue
    std::size_t bytesWaiting();         // drains the kernel first
    std::string readAll();              // every waiting byte, in order; empty when none
    std::string read(std::size_t maxBytes);
    // Queues the bytes; blocks only while the kernel's output queue is full.
    // Throws SerialError if the port is closed or the device is gone.
    void write(const std::string& bytes);
    void drainTransmit();               // waits until every queued byte is sent (tcdrain)

    // True once the device has reported hang-up or an error (for instance unplugged).
    bool deviceLost() const { return m_lost; }

private:
    void pullFromKernel();

    int m_fd = -1;
    std::string m_path;
    SerialSettings m_settings;
    std::string m_rx;                   // bytes drained from the kernel, not yet read
    bool m_lost = false;
};

// Whether path names a terminal device that exists and that nobody holds exclusively:
// opens it with O_NOCTTY|O_NONBLOCK, checks isatty, takes and drops the lock.
bool portExistsAndIsFree(const std::string& devicePath);

}  // namespace platform
