/*
 * Drives a serial port through termios, with an event thread that moves bytes from the kernel into
 * m_rx and reports them on the main thread. Execute polls the device, stores what it reads and
 * hands HandleCommEvent over; that sets m_inQueCount, the number of bytes announced, and calls the
 * handler, which fetches them with Read. m_rxLock guards both the buffer and the count. Write runs
 * on the caller's thread and leaves it to the event thread to notice when the output has drained.
 * Open starts that thread after the line is set up, and Close joins it before closing the
 * descriptor.
 */
#include "viewer/serial/vum_comport.h"

#include "platform/serial/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace viewer {
namespace {

constexpr int kTxEmptyPollMs = 10;    // how often a pending transmission is looked at

}  // namespace

void TFlowCtrl::setBits(uint32_t mask, uint32_t value) {
    // Replaces just the field under mask: 0x1010 with mask and value 0x3000 becomes 0x3010. An
    // open port takes the change at once.
    const uint32_t flags = (m_flags & ~mask) | (value & mask);
    if (flags == m_flags) return;
    m_flags = flags;
    if (m_port && m_port->Active()) {
        m_port->applyLineSettings();
        m_port->applyModemLines();
    }
}

TVumComPort::TVumComPort(MainThreadHandOver& handOver) : m_handOver(handOver) {}

TVumComPort::~TVumComPort() {
    if (m_active) Close();
}

void TVumComPort::SetBaudrate(int32_t value) {
    if (value == m_baudrate) return;
    m_baudrate = value;
    if (m_active) applyLineSettings();
}

void TVumComPort::SetParity(TParity value) {
    if (value == m_parity) return;
    m_parity = value;
    if (m_active) applyLineSettings();
}

void TVumComPort::SetStopBits(TStopBits value) {
    if (value == m_stopBits) return;
    m_stopBits = value;
    if (m_active) applyLineSettings();
}

void TVumComPort::SetRxBuffer(uint32_t value) {
    if (value == m_rxBuffer) return;
    m_rxBuffer = value;
    m_xoffLim = uint16_t((value / 4) * 3);
    m_xonLim = uint16_t(value / 2);
}

void TVumComPort::SetLineMode(bool value) {
    if (value == m_lineMode) return;
    m_lineMode = value;
    // Without this an unfinished line would stay unannounced until more bytes came. The mode is
    // changed first, so later events already count everything.
    if (!value && m_active) announceRemaining();
}

void TVumComPort::announceRemaining() {
    // Bytes collected in line mode are announced once more, as they are.
    m_handOver.runSynchronously(
        [this] {
            uint32_t waiting;
            {
                std::lock_guard<std::mutex> lock(m_rxLock);
                m_inQueCount = uint32_t(m_rx.size());
                waiting = m_inQueCount;
            }
            if (waiting > 0 && OnDataAvailable) OnDataAvailable(this);
        },
        nullptr);
}

void TVumComPort::SetActive(bool value) {
    if (value == m_active) return;
    if (value)
        Open();
    else
        Close();
}

void TVumComPort::applyLineSettings() {
    termios tio{};
    if (tcgetattr(m_fd, &tio) != 0) return;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // These fields are cleared first because the settings below are OR-ed in, and bits left by an
    // earlier setting would mix with them.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
    tio.c_cflag &= ~CMSPAR;
#endif
    switch (m_byteSize) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    switch (m_parity) {
    case ptNone: break;
    case ptOdd: tio.c_cflag |= PARENB | PARODD; break;
    case ptEven: tio.c_cflag |= PARENB; break;
#ifdef CMSPAR
    case ptMark: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case ptSpace: tio.c_cflag |= PARENB | CMSPAR; break;
#else
    default: tio.c_cflag |= PARENB; break;
#endif
    }
    if (m_stopBits != sbOne) tio.c_cflag |= CSTOPB;
    const uint32_t flags = m_flowCtrl.Flags();
    if (flags & 0x04) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if ((flags & 0x300) == 0x300) tio.c_iflag |= IXON | IXOFF;
    const speed_t speed = static_cast<speed_t>(platform::termiosSpeed(m_baudrate));
    // B0 would ask the driver to hang up; the speed already set is kept instead.
    if (speed != B0) {
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
    }
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(m_fd, TCSANOW, &tio);   // a refused setting leaves the line as it was
}

void TVumComPort::applyModemLines() {
    // Pseudo-terminals refuse modem-line requests; that is harmless.
    const uint32_t flags = m_flowCtrl.Flags();
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    // Each line has a two-bit field. Under 0x30 the value 0x10 raises DTR, while 0x00, 0x20 and
    // 0x30 lower it; RTS works alike under 0x3000.
    ioctl(m_fd, ((flags & 0x30) == 0x10) ? TIOCMBIS : TIOCMBIC, &dtr);
    ioctl(m_fd, ((flags & 0x3000) == 0x1000) ? TIOCMBIS : TIOCMBIC, &rts);
}

void TVumComPort::Open() {
    const auto listed = m_portPaths.find(m_port);
    const std::string path = listed == m_portPaths.end() ? std::string() : listed->second;
    const std::string shown = path.empty() ? "COM" + std::to_string(m_port) : path;
    m_path = shown;
    auto fail = [&](const std::string& reason) {
        throw EVumComPort("Cannot open port '" + shown + "'" + (reason.empty() ? "" : ": " + reason));
    };
    if (path.empty()) fail("no such port");
    // O_NONBLOCK keeps the open from waiting for a carrier and lets Write see EAGAIN, on which its
    // stall limit depends.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fail(std::string(std::strerror(errno)) + " (the user may need to be in the dialout group)");
    if (fd < 0) fail(std::strerror(errno));
    auto failClose = [&](const std::string& reason) {
        ::close(fd);
        fail(reason);
    };
    if (!isatty(fd)) failClose("not a serial device");
    if (ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) failClose(std::strerror(errno));
    // TIOCEXCL does not hold back privileged processes; the advisory lock also catches those that
    // take it too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        failClose(errno == EWOULDBLOCK ? "port in use by another program" : std::strerror(errno));
    m_fd = fd;
    applyLineSettings();
    applyModemLines();
    {
        std::lock_guard<std::mutex> lock(m_rxLock);
        m_rx.clear();
        // At least one byte, or the event thread would never find room and never read.
        m_rxCapacity = std::max<uint32_t>(m_rxBuffer, 1);
        m_rx.reserve(m_rxCapacity);
        m_inQueCount = 0;
    }
    m_lost = false;
    m_txPending = false;
    try {
        m_thread = new TVumCommThread(*this, fd);
    } catch (const std::exception& e) {
        m_fd = -1;
        failClose(e.what());
    }
    m_active = true;
}

void TVumComPort::Close() {
    // Closing announces collected bytes only where that cannot wait on a busy main thread.
    if (m_lineMode && m_handOver.onMainThread()) announceRemaining();
    // The thread polls and reads m_fd, so it has to be joined before the descriptor is closed.
    delete m_thread;   // stops the event thread and waits for it
    m_thread = nullptr;
    ioctl(m_fd, TIOCNXCL);   // another holder of the device must not inherit our claim
    ::close(m_fd);
    m_fd = -1;
    m_active = false;
    std::lock_guard<std::mutex> lock(m_rxLock);
    m_rx.clear();
    m_inQueCount = 0;
}

void TVumComPort::wakeEventThread() {
    if (m_thread) m_thread->Wake();
}

// Gives the length of the first complete line including its end, or 0 when there is none; the
// caller holds m_rxLock. With CR LF as the line end, ab CR LF cd gives 4. An empty line end makes
// all stored bytes one line.
std::size_t TVumComPort::lineLengthLocked() const {
    if (m_lineEnd.empty()) return m_rx.size();
    auto it = std::search(m_rx.begin(), m_rx.end(), m_lineEnd.begin(), m_lineEnd.end());
    if (it == m_rx.end()) return 0;
    return std::size_t(it - m_rx.begin()) + m_lineEnd.size();
}

std::string TVumComPort::LostText() const { return "Connection lost on port '" + m_path + "'"; }

uint32_t TVumComPort::InQueCount() {
    std::lock_guard<std::mutex> lock(m_rxLock);
    return m_inQueCount;
}

int32_t TVumComPort::Read(void* buffer, int32_t n) {
    if (n <= 0) return 0;
    bool wasFull;
    std::size_t count;
    {
        std::lock_guard<std::mutex> lock(m_rxLock);
        // Tested before the erase: while the buffer is full the event thread does not poll the
        // device, and it must be woken once there is room.
        wasFull = m_rx.size() >= m_rxCapacity;
        // Bytes stored but not yet announced stay out of reach, so in line mode a handler cannot
        // read into the next line.
        count = std::min<std::size_t>({std::size_t(n), m_inQueCount, m_rx.size()});
        std::memcpy(buffer, m_rx.data(), count);
        m_rx.erase(m_rx.begin(), m_rx.begin() + std::ptrdiff_t(count));
        m_inQueCount -= uint32_t(count);
    }
    if (wasFull && count > 0) wakeEventThread();
    return int32_t(count);
}

int32_t TVumComPort::Write(const void* buffer, int32_t n) {
    std::lock_guard<std::mutex> lock(m_writeLock);
    if (!m_active) throw EVumComPort("Port not open");
    if (n <= 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    int32_t done = 0;
    // The stall limit counts from the last accepted byte, so a slow but moving transfer has no
    // total limit.
    auto lastProgress = std::chrono::steady_clock::now();
    while (done < n) {
        const ssize_t w = ::write(m_fd, bytes + done, std::size_t(n - done));
        if (w > 0) {
            done += int32_t(w);
            lastProgress = std::chrono::steady_clock::now();
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV)) {
            m_lost = true;
            throw EVumComPort(LostText());
        }
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw EVumComPort("Write to port '" + m_path + "' failed: " + std::strerror(errno));
        // With a limit of 500 ms and 480 ms of silence, 20 ms are left and the poll below waits no
        // longer than that; with more left it waits at most 50 ms per round.
        const auto left = m_stallLimit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - lastProgress);
        if (left.count() <= 0) {
            // An adapter that takes nothing more is as good as gone; nobody waits on it twice.
            m_lost = true;
            throw EVumComPort("Write to port '" + m_path + "' failed: the device has taken no data for " +
                              platform::stallLimitText(m_stallLimit));
        }
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, int(std::min<int64_t>(left.count(), 50)));
    }
    // Set before the wake-up, so that the event thread, which may be sleeping without a time-out,
    // sees it and starts watching the output queue.
    m_txPending = true;
    wakeEventThread();
    return done;
}

void TVumComPort::WriteString(const std::string& text) {
    if (text.empty()) {
        if (!m_active) throw EVumComPort("Port not open");
        return;
    }
    Write(text.data(), int32_t(text.size()));
}

void TVumComPort::PurgeRx() {
    if (!m_active) return;
    bool wasFull;
    {
        std::lock_guard<std::mutex> lock(m_rxLock);
        tcflush(m_fd, TCIFLUSH);
        wasFull = m_rx.size() >= m_rxCapacity;
        m_rx.clear();
        m_inQueCount = 0;
    }
    if (wasFull) wakeEventThread();
}

void TVumComPort::PurgeTx() {
    if (!m_active) return;
    tcflush(m_fd, TCOFLUSH);
}

// Runs on the main thread while the event thread waits for it, so no bytes are added to m_rx
// meanwhile. Receipt is reported before a finished transmission.
void TVumComPort::HandleCommEvent(uint32_t mask) {
    if (mask & EV_RXCHAR) {
        if (m_lineMode) {
            // Announces one line per round. With CR LF as the line end, ab CR LF cd CR LF ef gives
            // counts of 4, 4 and 0, which leaves ef stored but unannounced.
            for (;;) {
                uint32_t line;
                {
                    std::lock_guard<std::mutex> lock(m_rxLock);
                    line = uint32_t(lineLengthLocked());
                    m_inQueCount = line;
                }
                if (line == 0) break;
                if (!OnDataAvailable) {
                    uint8_t sink[255];
                    while (Read(sink, int32_t(std::min<uint32_t>(line, sizeof sink))) > 0) {
                    }
                    continue;
                }
                OnDataAvailable(this);
                // A handler that read part of the line is called again for the rest; one that read
                // nothing would be called for ever.
                if (InQueCount() == line) break;   // the handler left the line waiting
            }
        } else {
            uint32_t waiting;
            {
                std::lock_guard<std::mutex> lock(m_rxLock);
                m_inQueCount = uint32_t(m_rx.size());
                waiting = m_inQueCount;
            }
            // Zero is possible when a purge came between the read and this call.
            if (waiting > 0) {
                if (!OnDataAvailable) {
                    uint8_t sink[255];
                    while (Read(sink, sizeof sink) > 0) {
                    }
                } else {
                    OnDataAvailable(this);
                }
            }
        }
    }
    if ((mask & EV_TXEMPTY) && OnDataSent) OnDataSent(this);
}

TVumCommThread::TVumCommThread(TVumComPort& port, int fd) : m_port(port), m_fd(fd) {
    m_stopEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_stopEvent < 0) throw EVumComPort(std::strerror(errno));
    m_thread = std::thread([this] { Execute(); });
}

TVumCommThread::~TVumCommThread() {
    Stop();
    if (m_thread.joinable()) m_thread.join();
    ::close(m_stopEvent);
}

void TVumCommThread::Stop() {
    // The flag comes before both wake-ups: the first ends a sleep in poll, the second makes
    // runSynchronously run its cancel test again, and each must find it set.
    m_terminated = true;
    Wake();
    m_port.m_handOver.wake();   // gives up a hand-over the main thread has not started
}

// Serves for stopping, for new room in the buffer and for a started transmission alike; Execute
// rereads the state after waking instead of being told the reason.
void TVumCommThread::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(m_stopEvent, &one, sizeof one);
}

void TVumCommThread::Execute() {
    TVumComPort& port = m_port;
    auto cancelled = [this] { return m_terminated.load(); };
    while (!m_terminated) {
        bool room;
        {
            std::lock_guard<std::mutex> lock(port.m_rxLock);
            room = port.m_rx.size() < port.m_rxCapacity;
        }
        const bool txPending = port.m_txPending.load();
        // A full buffer leaves bytes (and a hang-up) in the kernel until a read makes room.
        pollfd fds[2] = {{room ? m_fd : -1, POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
        // A negative descriptor is skipped by poll. No event tells that the output has drained, so
        // a pending transmission is checked every 10 ms; otherwise the thread sleeps until the
        // device or a wake-up stirs it.
        const int r = ::poll(fds, 2, txPending ? kTxEmptyPollMs : -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            port.m_lost = true;
            break;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t v;
            [[maybe_unused]] ssize_t rr = ::read(m_stopEvent, &v, sizeof v);
            if (m_terminated) break;
        }
        uint32_t mask = 0;
        bool lost = (fds[0].revents & (POLLERR | POLLNVAL)) != 0;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            std::lock_guard<std::mutex> lock(port.m_rxLock);
            const std::size_t before = port.m_rx.size();
            const std::size_t space = port.m_rxCapacity - before;
            if (space > 0) {
                // The buffer is grown to full capacity for the read and then cut to what came:
                // with a capacity of 1000 and 300 held, up to 700 are read, and 200 received leave
                // 500.
                port.m_rx.resize(before + space);
                ssize_t got;
                do {
                    got = ::read(m_fd, port.m_rx.data() + before, space);
                } while (got < 0 && errno == EINTR);
                port.m_rx.resize(before + std::size_t(std::max<ssize_t>(got, 0)));
                if (got > 0)
                    mask |= EV_RXCHAR;
                else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                    lost = true;   // hang-up: EIO or end of file
            }
        }
        if (txPending) {
            int outq = 0;
            // A device that cannot report its queue counts as drained, or the 10 ms polling would
            // never end.
            if (ioctl(m_fd, TIOCOUTQ, &outq) != 0 || outq == 0) {
                port.m_txPending = false;
                mask |= EV_TXEMPTY;
            }
        }
        // Data goes before the loss, so that the last bytes ahead of a hang-up are announced
        // first.
        if (mask != 0) {
            port.m_handOver.runSynchronously([&port, mask] { port.HandleCommEvent(mask); }, cancelled);
        }
        if (lost) {
            port.m_lost = true;
            // Lets a main thread in serveUntil look at DeviceLost again.
            port.m_handOver.wake();
            break;
        }
    }
}

}  // namespace viewer
