/*
 * Opens a terminal device for exclusive use, sets it to raw mode and moves bytes between it and
 * the caller, turning system errors into SerialError texts that name the port. On the receive side
 * bytesWaiting, readAll and read first call pullFromKernel, which appends to m_rx, and read then
 * advances m_rxHead over what it hands out. On the transmit side write and drainTransmit work
 * directly on the descriptor and time the gap since the last progress. Both sides share m_lost:
 * once set, writes and drains throw at once and the kernel is no longer read, though bytes already
 * buffered stay readable. Only a new open() clears it.
 */
#include "platform/serial/serial_port.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// B0 means "no such rate" here. It must not reach the terminal, where B0 asks for a hang-up, so
// applySettings rejects it first.
speed_t speedConstantFor(int baudRate) {
    switch (baudRate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 2500000: return B2500000;
    case 3000000: return B3000000;
    case 3500000: return B3500000;
    case 4000000: return B4000000;
    default: return B0;
    }
}

// Both ways of finding a port taken get one text: EBUSY comes from an open refused by the
// exclusive flag, EWOULDBLOCK from the flock that does not wait.
std::string reasonText(int err) {
    switch (err) {
    case EBUSY:
    case EWOULDBLOCK:
        return "port in use by another program";
    case EACCES:
    case EPERM:
        return std::string(std::strerror(err)) + " (the user may need to be in the dialout group)";
    default:
        return std::strerror(err);
    }
}

// After these errors write() marks the port lost; any other error fails only the call that met it.
bool isDeviceGoneError(int err) {
    return err == EIO || err == ENXIO || err == ENODEV || err == EBADF;
}

}  // namespace

SerialPort::~SerialPort() { close(); }

void SerialPort::fail(const std::string& what, int err) const { fail(what, reasonText(err)); }

// With name COM7 and path /dev/ttyUSB0 the text reads "Cannot open COM7 (/dev/ttyUSB0): ..."; when
// both are equal the path appears once.
void SerialPort::fail(const std::string& what, const std::string& reason) const {
    std::string label = m_name.empty() ? m_path : m_name;
    if (!m_name.empty() && !m_path.empty() && m_name != m_path) label += " (" + m_path + ")";
    throw SerialError(what + " " + label + ": " + reason);
}

// The flag is set before the throw, since fail() does not return.
void SerialPort::failStalled() {
    m_lost = true;
    fail("Cannot write to", "the device has taken no data for " + stallLimitText(m_stallLimit));
}

void SerialPort::open(const std::string& devicePath, const SerialSettings& settings,
                      const std::string& displayName) {
    // Even a different path is ignored while a port is open; the caller has to close() first.
    if (isOpen()) return;
    // Path and name are stored before the first step that can fail, because fail() builds its text
    // from them.
    m_path = devicePath;
    m_name = displayName.empty() ? devicePath : displayName;
    m_settings = settings;
    dropReceived();
    m_lost = false;
    if (devicePath.empty()) {
        if (m_name.empty()) m_name = "(no port)";
        fail("Cannot open", ENOENT);
    }

    // O_NOCTTY keeps the device from becoming the program's controlling terminal, O_NONBLOCK keeps
    // the open from waiting for a carrier, and O_CLOEXEC keeps child programs from inheriting the
    // descriptor.
    int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail("Cannot open", errno);
    if (!::isatty(fd)) {
        ::close(fd);
        fail("Cannot open", ENOTTY);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as ::close may overwrite errno.
        int err = errno;
        ::close(fd);
        fail("Cannot open", err);
    }
    // Refuses further opens by other programs (except privileged ones, which the lock stops).
    ::ioctl(fd, TIOCEXCL);
    // From here close() owns the descriptor. applySettings needs m_fd, and if it throws, close()
    // gives back the exclusive flag and the lock along with the descriptor.
    m_fd = fd;
    try {
        applySettings();
    } catch (...) {
        close();
        throw;
    }
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIS, &lines);  // pseudo-terminals refuse modem lines; that is fine
}

void SerialPort::applySettings() {
    speed_t speed = speedConstantFor(m_settings.baudRate);
    // Checked before the terminal is touched, so a refused rate leaves its attributes as they
    // were.
    if (speed == B0) fail("Cannot set " + std::to_string(m_settings.baudRate) + " bit/s on", EINVAL);
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0) fail("Cannot configure", errno);
    ::cfmakeraw(&tio);
    // Stop bits, odd parity and hardware flow control may be left over from an earlier user, and
    // cfmakeraw does not reset them. CSIZE has to be cleared before a size is or-ed in, or the CS8
    // from cfmakeraw would swallow a smaller one.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the carrier line, so a device that does not drive it still works; CREAD
    // enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    switch (m_settings.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    if (m_settings.parity != Parity::None) {
        tio.c_cflag |= PARENB;
        if (m_settings.parity == Parity::Odd) tio.c_cflag |= PARODD;
    }
    if (m_settings.stopBits == 2) tio.c_cflag |= CSTOPB;
    // cfmakeraw clears IXON only. With all three off, the bytes 0x11 and 0x13 pass as data.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With O_NONBLOCK and VMIN 1 a read without data fails with EAGAIN, so a read of
    // zero bytes means hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) fail("Cannot configure", errno);
}

void SerialPort::close() {
    if (m_fd < 0) return;
    // The exclusive flag belongs to the terminal, not to our descriptor: a pseudo-terminal
    // slave that another descriptor keeps open would stay locked for everyone.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);  // drops the flock too
    // Makes a second close() return at once. m_lost, the path and the name stay as they were, so
    // they can still be queried.
    m_fd = -1;
    dropReceived();
}

void SerialPort::setSettings(const SerialSettings& settings) {
    // applySettings reads m_settings, so the new values go in first and the old ones are kept for
    // the way back.
    const SerialSettings previous = m_settings;
    m_settings = settings;
    if (!isOpen()) return;
    try {
        applySettings();
    } catch (const SerialError&) {
        m_settings = previous;  // still what the terminal runs with
        throw;
    }
}

// Reads until the kernel has nothing more or our buffer is full, then checks for a hang-up. It
// reports nothing itself: callers look at buffered() and m_lost.
void SerialPort::pullFromKernel() {
    if (m_fd < 0 || m_lost) return;
    char chunk[4096];
    while (buffered() < kReceiveCapacity) {
        // Near the limit the read shrinks: with 2000 bytes of room left it asks for 2000, not
        // 4096, so the buffer cannot pass kReceiveCapacity.
        std::size_t room = std::min(sizeof chunk, kReceiveCapacity - buffered());
        ssize_t n = ::read(m_fd, chunk, room);
        if (n > 0) {
            m_rx.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            m_lost = true;
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) m_lost = true;
        break;
    }
    // The zero time-out only asks for the state. A hang-up reported together with POLLIN still has
    // bytes to deliver, so the loss is declared only once those have been read.
    if (!m_lost) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
            (p.revents & POLLIN) == 0)
            m_lost = true;
    }
}

// Both go together: m_rxHead must not exceed m_rx.size(), or the unsigned subtraction in
// buffered() would wrap.
void SerialPort::dropReceived() {
    m_rx.clear();
    m_rxHead = 0;
}

void SerialPort::discardReceive() {
    dropReceived();
    if (m_fd >= 0) ::tcflush(m_fd, TCIFLUSH);
}

void SerialPort::discardTransmit() {
    if (m_fd >= 0) ::tcflush(m_fd, TCOFLUSH);
}

std::size_t SerialPort::bytesWaiting() {
    pullFromKernel();
    return buffered();
}

std::string SerialPort::readAll() {
    // A pull leaves at most kReceiveCapacity bytes buffered, so this limit cuts nothing off.
    return read(kReceiveCapacity);
}

std::string SerialPort::read(std::size_t maxBytes) {
    pullFromKernel();
    const std::size_t n = std::min(maxBytes, buffered());
    std::string out = m_rx.substr(m_rxHead, n);
    m_rxHead += n;
    // The bytes read stay in front until they are as many as the bytes behind them:
    // moving the rest then costs no more than what was read, never a move per read.
    if (m_rxHead == m_rx.size()) {
        dropReceived();
    } else if (m_rxHead >= m_rx.size() - m_rxHead) {
        // With 10 bytes buffered, read(3) moves nothing (3 read, 7 left); a following read(2)
        // makes it 5 and 5, and the 5 unread bytes move to the front.
        m_rx.erase(0, m_rxHead);
        m_rxHead = 0;
    }
    return out;
}

// Sends in as many pieces as the kernel accepts. When it throws, a first part of the bytes may
// already be on its way.
void SerialPort::write(const std::string& bytes) {
    if (m_fd < 0) fail("Cannot write to", EBADF);
    if (m_lost) fail("Cannot write to", EIO);
    std::size_t done = 0;
    auto lastProgress = std::chrono::steady_clock::now();
    while (done < bytes.size()) {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            // Each accepted piece restarts the clock, so a long write on a slow line may take
            // longer than the limit in total.
            lastProgress = std::chrono::steady_clock::now();
            continue;
        }
        // A write that returns 0 leaves errno unset, so it is handled like a full queue.
        int err = n < 0 ? errno : EAGAIN;
        if (err == EINTR) continue;
        if (err != EAGAIN && err != EWOULDBLOCK) {
            if (isDeviceGoneError(err)) m_lost = true;
            fail("Cannot write to", err);
        }
        // Elapsed time is cut to whole milliseconds: with a limit of 500 ms, 120.7 ms gives 380 ms
        // left. The poll below therefore gets at least 1 ms.
        const auto left = m_stallLimit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - lastProgress);
        if (left.count() <= 0) failStalled();
        pollfd p{m_fd, POLLOUT, 0};
        // A time-out or an interrupted poll simply loops: the write is tried once more before
        // failStalled can be reached.
        int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (p.revents & POLLOUT) == 0) {
            m_lost = true;
            fail("Cannot write to", EIO);
        }
    }
}

void SerialPort::drainTransmit() {
    if (m_fd < 0) return;
    if (m_lost) fail("Cannot write to", EIO);
    // tcdrain has no time-out: an adapter that stops taking data would hold us for ever.
    int queued = 0;
    // -1 stands for "no reading yet", so the first reading starts the clock.
    int before = -1;
    auto lastProgress = std::chrono::steady_clock::now();
    while (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        const auto now = std::chrono::steady_clock::now();
        // Only a shrinking queue counts as progress: of the readings 300, 300, 289 the first and
        // the third restart the clock.
        if (before < 0 || queued < before) lastProgress = now;
        before = queued;
        if (now - lastProgress >= m_stallLimit) failStalled();
        // At 115200 bit/s a millisecond moves about 11 bytes; slower lines take longer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

unsigned int termiosSpeed(int baudRate) {
    static_assert(sizeof(speed_t) <= sizeof(unsigned int), "speed_t fits");
    return static_cast<unsigned int>(speedConstantFor(baudRate));
}

std::string stallLimitText(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    // 5000 gives "5 s", 1500 gives "1500 ms".
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

bool portExistsAndIsFree(const std::string& devicePath) { return portAccessError(devicePath) == 0; }

// The answer holds for this moment only, as the lock is dropped again before returning; open()
// makes its own checks.
int portAccessError(const std::string& devicePath) {
    if (devicePath.empty()) return ENOENT;
    int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    if (!::isatty(fd))
        err = ENOTTY;
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        err = errno;
    else
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return err;
}

std::string portErrorReason(int err) { return reasonText(err); }

}  // namespace platform
