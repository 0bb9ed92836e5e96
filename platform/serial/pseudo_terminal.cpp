/*
 * Runs the master side of a pseudo-terminal pair with poll-driven reads and writes bounded by
 * deadlines. The constructor opens the master, sets raw mode and, if asked, opens a slave
 * descriptor, which fillUnread needs later. A descriptor of -1 means closed throughout: readSome
 * then returns nothing, writeAll and fillUnread throw, and closing again does nothing.
 */
#include "platform/serial/pseudo_terminal.h"

#include "platform/serial/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

[[noreturn]] void failPty(const std::string& what, int err) {
    throw SerialError("Pseudo-terminal: " + what + ": " + std::strerror(err));
}

void makeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return;
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines and CREAD enables receiving.
    tio.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(fd, TCSANOW, &tio);
}

// Never negative, because poll takes a negative timeout as "wait for ever". Fractions are cut off,
// so less than a millisecond left counts as 0.
int remainingMs(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

}  // namespace

PseudoTerminal::PseudoTerminal(bool nonBlocking, bool holdSlave) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) failPty("posix_openpt", errno);
    char name[128];
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        // errno is saved before close can change it. The destructor does not run when a
        // constructor throws, so the master has to be closed here.
        int err = errno;
        ::close(m_master);
        m_master = -1;
        failPty("cannot prepare the slave side", err);
    }
    m_slavePath = name;
    if (nonBlocking) ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // On Linux the master's terminal settings are the slave's; set raw before anyone opens it.
    makeRaw(m_master);
    if (holdSlave) {
        // O_NOCTTY keeps the slave from becoming the controlling terminal. With O_NONBLOCK, a full
        // line makes the writes in fillUnread fail with EAGAIN instead of blocking.
        m_heldSlave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_heldSlave < 0) {
            int err = errno;
            ::close(m_master);
            m_master = -1;
            failPty("cannot open " + m_slavePath, err);
        }
        makeRaw(m_heldSlave);
    }
}

PseudoTerminal::~PseudoTerminal() {
    if (!m_link.empty()) {
        char target[256];
        ssize_t n = ::readlink(m_link.c_str(), target, sizeof target - 1);
        // readlink adds no terminating zero, hence the explicit length. A link that someone has
        // since pointed elsewhere is left in place.
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == m_slavePath)
            ::unlink(m_link.c_str());
    }
    releaseSlave();
    closeMaster();
}

void PseudoTerminal::linkTo(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
        throw SerialError("Pseudo-terminal: " + path + " exists and is not a symlink");
    // The link is made under a temporary name and renamed over path, so a program opening path
    // finds either the old link or the new one, never a gap. The unlink clears a leftover of the
    // same name, on which symlink would fail.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    if (::symlink(m_slavePath.c_str(), temp.c_str()) != 0) failPty("cannot link " + path, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        failPty("cannot link " + path, err);
    }
    m_link = path;
}

std::string PseudoTerminal::readSome(std::chrono::milliseconds timeout, std::size_t maxBytes) {
    std::string out;
    if (m_master < 0 || maxBytes == 0) return out;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd p{m_master, POLLIN, 0};
        // Only the wait for the first bytes uses the timeout; after that poll returns at once and
        // the loop just collects what is already there.
        int r = ::poll(&p, 1, out.empty() ? remainingMs(deadline) : 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return out;
        if (p.revents & POLLIN) {
            char chunk[4096];
            // The difference is at least 1, since the loop returns as soon as maxBytes is reached.
            ssize_t n = ::read(m_master, chunk, std::min(sizeof chunk, maxBytes - out.size()));
            if (n > 0) {
                out.append(chunk, static_cast<std::size_t>(n));
                if (out.size() >= maxBytes) return out;
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                if (!out.empty()) return out;
                continue;
            }
        }
        // No slave open (EIO, POLLHUP): reported at once and repeatedly, so wait in small
        // steps for the next opener.
        if (!out.empty()) return out;
        int left = remainingMs(deadline);
        if (left == 0) return out;
        // Sleeping is needed because poll would return at once with POLLHUP and the loop would
        // spin. Steps of at most 5 ms keep the delay after a new opener short.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 5)));
    }
}

void PseudoTerminal::writeAll(const std::string& bytes, std::chrono::milliseconds stallTimeout) {
    if (m_master < 0) throw SerialError("Pseudo-terminal: master closed");
    int flags = ::fcntl(m_master, F_GETFL);
    bool wasBlocking = (flags & O_NONBLOCK) == 0;
    // On a blocking master, write could wait past the stall timeout. Restore puts the old flags
    // back on every way out, including the throws below.
    if (wasBlocking) ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    struct Restore {
        int fd, flags;
        bool on;
        ~Restore() {
            if (on) ::fcntl(fd, F_SETFL, flags);
        }
    } restore{m_master, flags, wasBlocking};

    std::size_t done = 0;
    auto deadline = std::chrono::steady_clock::now() + stallTimeout;
    while (done < bytes.size()) {
        ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            // Each bit of progress restarts the clock, so the timeout limits a standstill and not
            // the whole transfer.
            deadline = std::chrono::steady_clock::now() + stallTimeout;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) failPty("write", errno);
        int left = remainingMs(deadline);
        if (left == 0) failPty("write", ETIMEDOUT);
        // The result is not needed: the loop tries the write again either way, and the 50 ms cap
        // has it retry even if poll reports nothing.
        pollfd p{m_master, POLLOUT, 0};
        ::poll(&p, 1, std::min(left, 50));
    }
}

void PseudoTerminal::fillUnread() {
    if (m_heldSlave < 0 || m_master < 0) throw SerialError("Pseudo-terminal: no slave held to fill from");
    // The master's line discipline keeps 4095 bytes for a reader; once it holds them, the
    // buffers before it drain no further. A write refused after that point means the line
    // stays full: one refused earlier may find room the kernel frees a moment later.
    constexpr int kDisciplineFull = 4095;
    const std::string chunk(4096, '\x55');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        int held = 0;
        // Measured before the write, so that a refusal counts only if the line was already full.
        // With 3000 bytes held, a refused write leads to another round; with 4095 it ends the
        // fill.
        const bool disciplineFull = ::ioctl(m_master, FIONREAD, &held) == 0 && held >= kDisciplineFull;
        ssize_t n = ::write(m_heldSlave, chunk.data(), chunk.size());
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (n < 0 && errno != EAGAIN) failPty("fill", errno);
        if (disciplineFull) return;
        if (std::chrono::steady_clock::now() > deadline) failPty("fill", ETIMEDOUT);
        pollfd p{m_heldSlave, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
}

// Resetting to -1 lets the destructor call this again without closing a descriptor number that has
// since been reused.
void PseudoTerminal::releaseSlave() {
    if (m_heldSlave >= 0) ::close(m_heldSlave);
    m_heldSlave = -1;
}

void PseudoTerminal::closeMaster() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}

}  // namespace platform
