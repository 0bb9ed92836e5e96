#include "emulators/avrboot/avrboot_emulator.h"

#include <cstdio>
#include <stdexcept>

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
        const Target::State before = m_target.state();
        if (echoWhenIdle && (before == Target::State::Idle || before == Target::State::Done)) out += c;
        out += m_target.feed(static_cast<std::uint8_t>(c));
    }
    if (!out.empty()) m_pty.writeAll(out);
    return in;
}

void WriteMemoryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + temporary);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace avrboot
