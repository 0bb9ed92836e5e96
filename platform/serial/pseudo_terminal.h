#pragma once
// A pseudo-terminal pair for emulators and tests: the program under test opens the slave
// path (or a symlink to it) as if it were a serial port; the emulator talks on the master.
//
// The slave starts in raw mode (no echo, no line editing, no CR/LF translation), so bytes
// pass unchanged in both directions before the program configures the port.
//
// When the last descriptor of the slave closes, reads on the master fail with EIO (poll
// reports POLLHUP) until someone opens the slave again; bytes written meanwhile are lost.
// An emulator keeps serving across such gaps: by default this class holds a slave
// descriptor of its own (holdSlave), so the master never sees the hang-up while programs
// open, probe and close the port. releaseSlave() drops it for tests of that gap.
// Closing the master hangs up the slave: an open SerialPort then reports deviceLost().
//
// Errors throw SerialError. One thread may read (readSome) while another writes
// (writeAll); linkTo, releaseSlave and closeMaster must not overlap with either.
#include <chrono>
#include <cstddef>
#include <string>

namespace platform {

class PseudoTerminal {
public:
    // nonBlocking: the master descriptor gets O_NONBLOCK (readSome/writeAll work either way).
    explicit PseudoTerminal(bool nonBlocking = true, bool holdSlave = true);
    ~PseudoTerminal();   // closes both sides and removes the symlink made by linkTo
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& slavePath() const { return m_slavePath; }  // e.g. /dev/pts/7

    // Creates (or replaces) the symlink path -> slavePath(); refuses to replace anything
    // but a symlink. Removed again by the destructor if it still points to our slave.
    void linkTo(const std::string& path);
    const std::string& linkPath() const { return m_link; }

    // Waits up to timeout for bytes from the slave side, then returns every byte waiting
    // (at most maxBytes); empty when nothing came. While no slave is open it just waits.
    std::string readSome(std::chrono::milliseconds timeout, std::size_t maxBytes = 1 << 16);
    // Writes every byte to the slave side, waiting while its input buffer is full;
    // throws if no progress is made for stallTimeout.
    void writeAll(const std::string& bytes,
                  std::chrono::milliseconds stallTimeout = std::chrono::milliseconds(5000));

    // Plays a peer that has stopped reading: writes from the held slave descriptor until
    // the master side can hold nothing more, so that a program's next write on the slave
    // stalls. The master must not be read afterwards. Throws without a held slave, or
    // when the line does not fill within a few seconds.
    void fillUnread();

    void releaseSlave();   // drops the slave descriptor held by this object
    void closeMaster();    // hangs up the slave side, as an unplugged device would

private:
    int m_master = -1;
    int m_heldSlave = -1;
    std::string m_slavePath;
    std::string m_link;
};

}  // namespace platform
