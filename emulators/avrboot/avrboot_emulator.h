#pragma once
// The bootloader target on a pseudo-terminal: the program under test opens portPath()
// (or the symlink made by linkTo) as its serial port; the emulator answers on the master.
// Used as a test fixture (call pump() from the test's own loop, no threads) and by the
// avrboot-emulator program.
#include <chrono>
#include <string>

#include "emulators/avrboot/avrboot_target.h"
#include "platform/serial/pseudo_terminal.h"

namespace avrboot {

class Emulator {
public:
    explicit Emulator(TargetConfig config);  // throws std::invalid_argument, platform::SerialError

    const std::string& portPath() const { return m_pty.slavePath(); }
    void linkTo(const std::string& path) { m_pty.linkTo(path); }

    void startSession();  // a reset: erased memory, then '>'
    void announce();      // '>' again while the host has not answered

    // Waits up to timeout for bytes from the host and answers each in turn.
    // Returns the bytes that came.
    std::string pump(std::chrono::milliseconds timeout);

    void sendRaw(const std::string& bytes) { m_pty.writeAll(bytes); }  // outside the protocol

    const Target& target() const { return m_target; }
    const std::string& received() const { return m_received; }  // every byte the host sent
    void clearReceived() { m_received.clear(); }

    // While no session runs, send every received byte back (a terminal-style peer).
    bool echoWhenIdle = false;

private:
    platform::PseudoTerminal m_pty;
    Target m_target;
    std::string m_received;
};

// Replaces path with bytes (platform::replaceFile); throws std::runtime_error with the reason.
void WriteMemoryFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace avrboot
