#pragma once
// A bootloader target as the uploader meets it on the serial line: it announces itself
// with '>', waits for '<', describes itself with single letters, asks for every flash
// page with '!', for the lock bits with '%', starts the EEPROM phase with ')' and asks
// for every EEPROM byte with '!'. It checks every frame's checksum and asks again with
// '@' for a bad one or for an injected fault; it stores what it received.
//
// Frames it accepts: page# hi, page# lo, page bytes, sum of the page bytes; EEPROM
// address hi, lo, data, sum of those three; FF FF ends a phase; lock byte and its
// complement. After the end marker of an aborted phase (one in which it asked again four
// times, or one the host aborted by sending the filler in place of a frame) it takes the
// 300 '-' of the abort filler and ends the session.
//
// Pure state machine: start() and feed() return the bytes to send; no I/O, no clock.
#include <cstdint>
#include <string>
#include <vector>

namespace avrboot {

struct TargetConfig {
    char deviceLetter = 'N';          // 'A' to 'P'
    std::uint32_t pageBytes = 128;    // 32, 64, 128, 256 or 512
    std::uint32_t bootWords = 1024;   // 128 to 4096, powers of two
    std::uint32_t flashBytes = 16384; // 1 KiB to 256 KiB, powers of two
    std::uint32_t eepromBytes = 512;  // 64 to 4096, powers of two
    std::uint32_t faultEvery = 0;     // answer every n-th frame with '@' as if damaged; 0 never
    bool askLockBits = true;
    bool askEeprom = true;
};

// The description letters for a configuration; throws std::invalid_argument for a size
// that has no letter.
std::string DescriptionLetters(const TargetConfig& config);

class Target {
public:
    enum class State { Idle, AwaitAck, Flash, LockBits, Eeprom, Draining, Done };

    explicit Target(TargetConfig config);  // throws std::invalid_argument like DescriptionLetters

    std::string start();               // begins a session (a reset): erased memory, '>'
    std::string feed(std::uint8_t b);  // one byte from the host; returns the answer

    State state() const { return m_state; }
    bool sessionDone() const { return m_state == State::Done; }
    const TargetConfig& config() const { return m_config; }

    // What the session received.
    const std::vector<std::uint8_t>& flash() const { return m_flash; }    // config.flashBytes, FF where not written
    const std::vector<std::uint8_t>& eeprom() const { return m_eeprom; }  // config.eepromBytes, FF where not written
    int lockByte() const { return m_lockByte; }  // -1 until received
    std::uint32_t pagesWritten() const { return m_pagesWritten; }
    std::uint32_t eepromBytesWritten() const { return m_eepromWritten; }
    std::uint32_t retriesAsked() const { return m_retriesTotal; }
    bool aborted() const { return m_aborted; }
    std::uint32_t fillerBytes() const { return m_filler; }
    const std::vector<std::string>& errors() const { return m_errors; }  // protocol faults seen

private:
    std::string frameDone();
    std::string ask(char request);
    std::string endOfPhase();
    std::string afterFlashAndLockBits();  // the EEPROM phase, or the end of the session
    std::string hostAborted();
    void error(const std::string& text) { m_errors.push_back(text); }

    TargetConfig m_config;
    std::string m_letters;
    State m_state = State::Idle;
    std::vector<std::uint8_t> m_frame;
    std::uint32_t m_expected = 0;   // page number or EEPROM address the target waits for
    std::uint32_t m_phaseRetries = 0;
    std::uint32_t m_frames = 0;     // complete frames received, for fault injection
    std::vector<std::uint8_t> m_flash, m_eeprom;
    int m_lockByte = -1;
    std::uint32_t m_pagesWritten = 0, m_eepromWritten = 0, m_retriesTotal = 0, m_filler = 0;
    bool m_aborted = false;
    std::vector<std::string> m_errors;
};

}  // namespace avrboot
