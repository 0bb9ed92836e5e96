#pragma once
// A termios serial port: raw 8 data bits, the requested speed, parity and stop bits,
// no flow control, DTR and RTS raised (failure ignored: pseudo-terminals refuse it).
// Exclusive use: TIOCEXCL plus flock(LOCK_EX|LOCK_NB).
//
// Received bytes are drained from the kernel into our own buffer on every call that
// looks at the receive side (the kernel's terminal buffer holds only about 4 KB); our
// buffer holds up to kReceiveCapacity bytes, beyond which bytes wait in the kernel.
// The descriptor is non-blocking; no call waits for received data.
// Device loss (hang-up, unplugged adapter, closed pseudo-terminal master) is noticed on
// the receive side (poll reporting POLLHUP/POLLERR, read failing with EIO) and on write.
// A device that takes no data for the stall limit (an adapter that has stopped working)
// counts as lost too: the write or drain that waited fails, and so does every later one
// at once, so that no caller waits the limit twice.
// Not thread-safe: one owner thread at a time.
#include <chrono>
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

    static constexpr std::size_t kReceiveCapacity = 1 << 20;  // bytes kept in our buffer
    // A write or drain that makes no progress this long fails.
    static constexpr std::chrono::milliseconds kDefaultStallLimit{5000};

    // Opens devicePath with the settings; does nothing if already open.
    // Throws SerialError naming displayName (or the path when empty) on failure, with the
    // system's reason: missing device, permission, not a terminal, "port in use".
    void open(const std::string& devicePath, const SerialSettings& settings,
              const std::string& displayName = {});
    void close();                       // harmless on a closed port
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }     // -1 when closed; for poll / QSocketNotifier
    const std::string& devicePath() const { return m_path; }
    const std::string& displayName() const { return m_name; }  // the name used in error texts
    const SerialSettings& settings() const { return m_settings; }

    // Changes the settings of an open port (or only stores them on a closed one).
    // Throws SerialError when the device refuses them (for instance an unsupported speed);
    // the port then keeps its previous settings.
    void setSettings(const SerialSettings& settings);

    void discardReceive();              // our buffer and the kernel's input queue
    void discardTransmit();             // the kernel's output queue
    std::size_t bytesWaiting();         // drains the kernel first
    // Every waiting byte, in order; empty when none. Reading costs what is read, however
    // much the buffer holds.
    std::string readAll();
    std::string read(std::size_t maxBytes);
    // Queues the bytes; blocks only while the kernel's output queue is full (at most the
    // stall limit without progress). An empty string sends nothing.
    // Throws SerialError if the port is closed, the device is gone or the write stalls.
    void write(const std::string& bytes);
    // Waits until the kernel's output queue is empty, watching it shrink (TIOCOUTQ).
    // Throws SerialError when it does not shrink for the stall limit or the device is gone.
    // Nothing to do on a closed port.
    void drainTransmit();

    void setStallLimit(std::chrono::milliseconds limit) { m_stallLimit = limit; }

    // True once the device has reported hang-up or an error (for instance unplugged), or
    // has taken no data for the stall limit.
    bool deviceLost() const { return m_lost; }

private:
    void pullFromKernel();
    std::size_t buffered() const { return m_rx.size() - m_rxHead; }
    void dropReceived();
    void applySettings();
    [[noreturn]] void fail(const std::string& what, int err) const;
    [[noreturn]] void fail(const std::string& what, const std::string& reason) const;
    [[noreturn]] void failStalled();

    int m_fd = -1;
    std::string m_path;
    std::string m_name;
    SerialSettings m_settings;
    std::string m_rx;                   // bytes drained from the kernel; read up to m_rxHead
    std::size_t m_rxHead = 0;
    bool m_lost = false;
    std::chrono::milliseconds m_stallLimit = kDefaultStallLimit;
};

// The termios speed constant (B9600, B115200, ...) for a rate in bit/s; B0 (0) when the
// rate has no constant. For code that sets up its own terminal descriptor.
unsigned int termiosSpeed(int baudRate);

// "5 s", or "300 ms" when not whole seconds: how long a stalled write waited.
std::string stallLimitText(std::chrono::milliseconds limit);

// Whether path names a terminal device that exists and that nobody holds exclusively:
// opens it with O_NOCTTY|O_NONBLOCK, checks isatty, takes and drops the lock.
bool portExistsAndIsFree(const std::string& devicePath);

// The same test, telling why a port cannot be used now: 0 when it exists and is free,
// else the system's error (ENOENT missing, EACCES no permission, ENOTTY not a terminal,
// EBUSY or EWOULDBLOCK held by another program).
int portAccessError(const std::string& devicePath);
// What the open errors of this layer say for such an error: "port in use by another
// program", "Permission denied (the user may need to be in the dialout group)", ...
std::string portErrorReason(int err);

}  // namespace platform
