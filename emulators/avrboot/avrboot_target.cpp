/*
 * Plays the bootloader's side of a programming session as a state machine without any I/O: start
 * and feed return the bytes to send. After the host's '<' it asks for flash pages, then, if
 * configured, for the lock bits and EEPROM bytes, and ends in Done; an abort passes through
 * Draining first. Bytes gather in m_frame until a frame is complete, and each new request empties
 * it. Protocol errors are recorded in m_errors, and most of them let the session go on. start must
 * run before a session, since it sizes the memories.
 */
#include "emulators/avrboot/avrboot_target.h"

#include <stdexcept>

namespace avrboot {

namespace {

constexpr std::uint32_t kAbortFillerBytes = 300;
// Compared with the retries of one phase when that phase ends: three still let the session go on,
// four abort it.
constexpr std::uint32_t RetriesBeforeAbort = 4;

// Letter for value in a table of (value, letter) pairs.
char letterFor(std::uint32_t value, std::initializer_list<std::pair<std::uint32_t, char>> table, const char* what) {
    for (const auto& [v, letter] : table)
        if (v == value) return letter;
    throw std::invalid_argument(std::string("no description letter for ") + what + " " + std::to_string(value));
}

}  // namespace

// The letters follow a fixed order: device, page size, boot size, flash size, EEPROM size. Device
// M with 128-byte pages, 128 boot words, 262144 bytes of flash and 512 of EEPROM gives "MSaq1". A
// value without a letter throws, so a Target with such a configuration cannot be constructed.
std::string DescriptionLetters(const TargetConfig& c) {
    if (c.deviceLetter < 'A' || c.deviceLetter > 'P')
        throw std::invalid_argument(std::string("no device letter ") + c.deviceLetter);
    std::string letters(1, c.deviceLetter);
    letters += letterFor(c.pageBytes, {{32, 'Q'}, {64, 'R'}, {128, 'S'}, {256, 'T'}, {512, 'U'}}, "page size");
    letters += letterFor(c.bootWords, {{128, 'a'}, {256, 'b'}, {512, 'c'}, {1024, 'd'}, {2048, 'e'}, {4096, 'f'}},
                         "boot size");
    letters += letterFor(c.flashBytes,
                         {{1024, 'g'}, {2048, 'h'}, {4096, 'i'}, {8192, 'l'}, {16384, 'm'}, {32768, 'n'},
                          {65536, 'o'}, {131072, 'p'}, {262144, 'q'}},
                         "flash size");
    letters += letterFor(c.eepromBytes,
                         {{64, '.'}, {128, '/'}, {256, '0'}, {512, '1'}, {1024, '2'}, {2048, '3'}, {4096, '4'}},
                         "EEPROM size");
    return letters;
}

Target::Target(TargetConfig config) : m_config(config), m_letters(DescriptionLetters(config)) {}

std::string Target::start() {
    m_flash.assign(m_config.flashBytes, 0xFF);
    m_eeprom.assign(m_config.eepromBytes, 0xFF);
    // -1 lies outside the byte range and means that no lock byte has arrived.
    m_lockByte = -1;
    m_pagesWritten = m_eepromWritten = m_retriesTotal = m_filler = 0;
    m_aborted = false;
    m_errors.clear();
    m_frame.clear();
    m_frames = 0;
    m_state = State::AwaitAck;
    return ">";
}

// Empties the frame along with each request, so the answer's first byte lands at index 0, where
// feed looks for '<', '-' and the end mark.
std::string Target::ask(char request) {
    m_frame.clear();
    return std::string(1, request);
}

std::string Target::feed(std::uint8_t b) {
    switch (m_state) {
    case State::Idle:
    case State::Done:
        return {};
    case State::AwaitAck:
        if (b != '<') return {};
        m_state = State::Flash;
        m_expected = 0;
        m_phaseRetries = 0;
        return m_letters + ask('!');
    case State::Draining:
        if (b == '-') {
            // The count starts at 0 after endOfPhase but at 1 after hostAborted, whose '-' was
            // already consumed as the first filler byte.
            if (++m_filler == kAbortFillerBytes) m_state = State::Done;
        } else {
            error("unexpected byte " + std::to_string(b) + " in the abort filler");
            m_state = State::Done;
        }
        return {};
    case State::LockBits:
        if (m_frame.empty() && b == '-') return hostAborted();
        m_frame.push_back(b);
        if (m_frame.size() < 2) return {};
        // ~ works on int, so the cast is needed to compare bytes: 3F must be followed by C0. A
        // mismatch is only recorded; the byte is stored and the session goes on.
        if (static_cast<std::uint8_t>(~m_frame[0]) != m_frame[1]) error("lock bits without their complement");
        m_lockByte = m_frame[0];
        return afterFlashAndLockBits();
    case State::Flash:
    case State::Eeprom:
        // Extra '<' answers to a repeated announcement, and the filler of an abort, can
        // never start a frame: no page or EEPROM address has 3C or 2D as its high byte.
        if (m_frame.empty() && b == '<') return {};
        if (m_frame.empty() && b == '-') return hostAborted();
        m_frame.push_back(b);
        // FF FF in place of a page number or address ends the phase, so it is tested as soon as
        // two bytes are in.
        if (m_frame.size() == 2 && m_frame[0] == 0xFF && m_frame[1] == 0xFF) return endOfPhase();
        // A flash frame is two number bytes, the page and a checksum, 131 bytes for 128-byte
        // pages; an EEPROM frame is two address bytes, the value and a checksum.
        if (m_frame.size() == (m_state == State::Flash ? m_config.pageBytes + 3 : 4)) return frameDone();
        return {};
    }
    return {};
}

// Chooses what follows a phase. Too many retries come first: the target then asks for nothing more
// and waits for the host's filler.
std::string Target::endOfPhase() {
    m_frame.clear();
    if (m_phaseRetries >= RetriesBeforeAbort) {
        m_aborted = true;
        m_state = State::Draining;
        return {};
    }
    if (m_state == State::Flash && m_config.askLockBits) {
        m_state = State::LockBits;
        return ask('%');
    }
    if (m_state == State::Flash) return afterFlashAndLockBits();
    m_state = State::Done;
    return {};
}

// The host ended the phase with the abort filler instead of going on (it refused the image).
std::string Target::hostAborted() {
    m_aborted = true;
    m_state = State::Draining;
    m_frame.clear();
    m_filler = 1;
    return {};
}

std::string Target::afterFlashAndLockBits() {
    if (!m_config.askEeprom) {
        m_state = State::Done;
        return {};
    }
    m_state = State::Eeprom;
    m_expected = 0;
    m_phaseRetries = 0;
    return ")" + ask('!');
}

std::string Target::frameDone() {
    const std::vector<std::uint8_t>& f = m_frame;
    // High byte first: 01 02 is page or address 258.
    const std::uint32_t number = f[0] * 256u + f[1];
    std::uint8_t sum = 0;
    if (m_state == State::Flash) {
        // The flash checksum covers the page data only, without the number; the EEPROM one
        // includes the address. Both wrap at 256, so 00 05 FE needs 03.
        for (std::size_t i = 2; i + 1 < f.size(); ++i) sum = static_cast<std::uint8_t>(sum + f[i]);
    } else {
        sum = static_cast<std::uint8_t>(f[0] + f[1] + f[2]);
    }
    ++m_frames;
    // Resent frames count too: faultEvery 5 rejects frames 5, 10 and so on, while 1 would reject
    // every frame.
    const bool injected = m_config.faultEvery != 0 && m_frames % m_config.faultEvery == 0;
    if (sum != f.back() || injected) {
        ++m_phaseRetries;
        ++m_retriesTotal;
        return ask('@');
    }
    if (m_state == State::Flash) {
        if (number != m_expected)
            error("page " + std::to_string(number) + " where page " + std::to_string(m_expected) + " was asked for");
        const std::uint64_t first = std::uint64_t{number} * m_config.pageBytes;
        if (first + m_config.pageBytes <= m_flash.size()) {
            std::copy(f.begin() + 2, f.end() - 1, m_flash.begin() + static_cast<std::ptrdiff_t>(first));
            ++m_pagesWritten;
        } else {
            error("page " + std::to_string(number) + " beyond the flash");
        }
    } else {
        // Gaps are allowed here, unlike in flash: after address 5, 9 is accepted but 4 is recorded
        // as an error.
        if (number < m_expected) error("EEPROM address " + std::to_string(number) + " out of order");
        if (number < m_eeprom.size()) {
            m_eeprom[number] = f[2];
            ++m_eepromWritten;
        } else {
            error("EEPROM address " + std::to_string(number) + " beyond the EEPROM");
        }
    }
    // Continues from the number received, not the one expected, so a single skipped page gives one
    // error instead of one for each later page.
    m_expected = number + 1;
    return ask('!');
}

}  // namespace avrboot
