/*
 * Joins the target's state machine to a pseudo-terminal: startSession sends its opening byte, then
 * repeated pump calls feed it the host's bytes and write back its replies.
 */
#include "emulators/avrboot/avrboot_emulator.h"

#include <stdexcept>

#include "platform/files/atomic_write.h"

namespace avrboot {

Emulator::Emulator(TargetConfig config) : m_pty(true, true), m_target(config) {}

void Emulator::startSession() { m_pty.writeAll(m_target.start()); }

void Emulator::announce() {
    if (m_target.state() == Target::State::AwaitAck) m_pty.writeAll(">");
}

std::string Emulator::pump(std::chrono::milliseconds timeout) {
    const std::string in = m_pty.readSome(timeout);
    m_received += in;
    std::string out;
    for (char c : in) {
        // Read before feed, which may change the state: the filler byte that moves the target to
        // Done is not echoed.
        const Target::State before = m_target.state();
        if (echoWhenIdle && (before == Target::State::Idle || before == Target::State::Done)) out += c;
        out += m_target.feed(static_cast<std::uint8_t>(c));
    }
    if (!out.empty()) m_pty.writeAll(out);
    return in;
}

void WriteMemoryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (const auto failure = platform::replaceFile(path, bytes))
        throw std::runtime_error("cannot write " + path + ": " + *failure);
}

}  // namespace avrboot
