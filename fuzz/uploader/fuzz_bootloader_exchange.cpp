// The bootloader exchange fed any bytes from the target. Every answer is made of the
// frames the exchange promises, in order: '<', a page, an EEPROM byte or an end marker,
// lock bits, an abort; each frame is one write and carries the image's own bytes and a
// right sum, and log and status say only the exchange's own texts. A link lost in a
// running phase ends it as failed, sending nothing; lost at any other time it changes nothing.
// The flash phase is followed from the target's bytes alone: a '!' gets the next page, an
// '@' the one before again, and exactly the pages 0 to FlashMax / PageBytes go out, each
// with the image's bytes (FF where the file gave none); the request after the last page
// gets the end marker, and only then is success reported.
// Input: one byte of host switches, the flash image's end (3 bytes, low first: 0 no data,
// else FlashMax + 1, wrapped to the flash) and start (in 512-byte units), the number of
// target bytes after which the link is lost (0: never), the EEPROM image's spacing, then
// the target's bytes.
#include "uploader/core/bootloader_exchange.h"

#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace uploader;
using fuzzsupport::require;

namespace {

const char* const kDoneNoRetries = "Succesful finished, Waiting for next target";
const char* const kDoneWithRetries = "Successful finished with retrys, Waiting for next target";

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

struct Host : ExchangeHost {
    std::vector<std::uint8_t> sent;
    std::vector<std::size_t> writeEnds;  // offsets in sent where a write ended, ascending
    bool bootReset = false, eepromProg = false, flashLoads = false, eepromLoads = false;
    LockBitBoxes boxes;
    std::uint32_t ticks = 0;
    std::vector<std::string> messages, statuses;

    void sendBytes(const std::string& bytes) override {
        require(!bytes.empty());
        sent.insert(sent.end(), bytes.begin(), bytes.end());
        writeEnds.push_back(sent.size());
    }
    void addMessage(const std::string& text) override {
        static const char* const prefixes[] = {"Sending Page #",        "Sending Byte #",         "Sending LockBits",
                                               "Flash Fail",            "Flash Prog Done in : ", "EEprom Prog Done in : ",
                                               "Flash image too large: "};
        messages.push_back(text);
        require(std::any_of(std::begin(prefixes), std::end(prefixes),
                            [&](const char* p) { return startsWith(text, p); }));
    }
    void clearMessages() override {}
    void setStatusText(const std::string& text) override {
        statuses.push_back(text);
        static const std::set<std::string> known = {
            "Programming flash.... please wait", "No Flash File... Open file first!",
            "Programming eeprom.... please wait", "No EEprom File... Open file first!",
            "Flash File Incomplete... No End Record!", "EEprom File Incomplete... No End Record!",
            kDoneNoRetries, kDoneWithRetries, "Errors occured aborted..."};
        require(known.count(text) || startsWith(text, "Flash image too large: "));
    }
    void setProgressMaximum(std::uint32_t) override {}
    void setProgressPosition(std::uint32_t) override {}
    void setValueLabel(ValueLabel, const std::string& text) override { require(!text.empty()); }
    bool bootResetTicked() override { return bootReset; }
    bool eepromProgTicked() override { return eepromProg; }
    LockBitBoxes lockBitBoxes() override { return boxes; }
    // A failed load is sometimes a file cut short, which has a status text of its own.
    HexLoad loadFlashHex() override { return flashLoads ? HexLoad::Loaded : failure(); }
    HexLoad loadEepromHex() override { return eepromLoads ? HexLoad::Loaded : failure(); }
    HexLoad failure() { return ticks % 2 ? HexLoad::NoEndRecord : HexLoad::Broken; }
    std::uint32_t tickCountMs() override { return ticks += 7; }

    void clear() {
        sent.clear();
        writeEnds.clear();
        messages.clear();
        statuses.clear();
    }
};

// A pattern that makes every page differ.
std::uint8_t patternByte(std::uint32_t address) { return static_cast<std::uint8_t>(address * 7 + (address >> 8)); }

// The flash image as the HEX loader leaves it: the pattern from FlashMin to FlashMax, FF
// (unprogrammed) below and above. Only the last input's range and the new one are
// rewritten, not the whole flash for every input.
class FlashImage {
public:
    FlashImage() : m_image(std::make_unique<FlashImageData>()), m_pattern(std::make_unique<FlashImageData>()) {
        m_image->FlashImage.fill(0xFF);
        for (std::uint32_t a = 0; a < kFlashImageBytes; ++a) m_pattern->FlashImage[a] = patternByte(a);
    }

    const FlashImageData& set(std::uint32_t end, std::uint32_t startBlock) {
        FlashImageData& f = *m_image;
        if (f.hasData()) std::fill(at(f, f.FlashMin), at(f, f.FlashMax) + 1, std::uint8_t{0xFF});
        f.FlashMin = kNoAddress;
        f.FlashMax = 0;
        if (end != 0) {
            f.FlashMax = (end - 1) % kFlashImageBytes;
            f.FlashMin = std::min(startBlock * 512, f.FlashMax);
            std::copy(at(*m_pattern, f.FlashMin), at(*m_pattern, f.FlashMax) + 1, at(f, f.FlashMin));
        }
        return f;
    }

    // What the target must receive for an address, worked out apart from the image.
    static std::uint8_t expected(const FlashImageData& f, std::uint64_t address) {
        const bool stored = f.hasData() && address >= f.FlashMin && address <= f.FlashMax;
        return stored ? patternByte(static_cast<std::uint32_t>(address)) : 0xFF;
    }

private:
    static std::uint8_t* at(FlashImageData& f, std::uint32_t address) { return f.FlashImage.data() + address; }
    std::unique_ptr<FlashImageData> m_image, m_pattern;
};

// The flash phase as the target sees it, kept from its own bytes and the image's bounds:
// which answer each request must get.
class FlashPhaseModel {
public:
    enum class Answer { Other, Page, End, Refused };
    struct Expected {
        Answer answer = Answer::Other;  // Other: no page and no end of the flash phase
        std::uint32_t page = 0;
        bool abortAfter = false;  // the fourth retry: its page, then the abort
        bool retried = false;     // the phase saw an '@'
    };

    // Before the exchange handles b; the sizes are those the target announced so far.
    Expected expect(std::uint8_t b, const Host& host, const BootloaderExchange& x, const FlashImageData& flash) {
        if (b == '>' && host.bootReset) {
            m_running = host.flashLoads;
            m_next = 0;
            m_retries = 0;
            return {};
        }
        if (b == ')') m_running = false;
        if (!m_running || (b != '!' && b != '@')) return {};
        Expected e;
        e.page = m_next;
        if (b == '@') {
            ++m_retries;
            if (e.page > 0) --e.page;  // nothing sent yet: the first page
        }
        e.retried = m_retries != 0;
        if (e.page == 0 && tooLarge(x, flash)) {
            e.answer = Answer::Refused;
            m_running = false;
        } else if (!flash.hasData() || std::uint64_t{e.page} * x.PageBytes > flash.FlashMax) {
            e.answer = Answer::End;
            m_running = false;
        } else {
            e.answer = Answer::Page;
            m_next = e.page + 1;
            e.abortAfter = m_retries > kMaxRetries;
            if (e.abortAfter) m_running = false;
        }
        return e;
    }

    void linkLost() { m_running = false; }

private:
    // The image reaches past the flash the target announced, less its boot section.
    static bool tooLarge(const BootloaderExchange& x, const FlashImageData& flash) {
        if (x.FlashBytes == 0 || !flash.hasData()) return false;
        const std::uint32_t room = x.FlashBytes > x.BootBytes ? x.FlashBytes - x.BootBytes : 0;
        return std::uint64_t{flash.FlashMax} + 1 > room;
    }

    bool m_running = false;
    std::uint32_t m_next = 0;  // the page a '!' asks for
    std::uint32_t m_retries = 0;
};

// Reads one answer's frames from the front; aborts on anything the exchange does not send.
class AnswerChecker {
public:
    AnswerChecker(const Host& host, const BootloaderExchange& x, const FlashImageData& flash,
                  const EepromImageData& eeprom)
        : m_host(host), m_bytes(host.sent), m_x(x), m_flash(flash), m_eeprom(eeprom) {}

    void check(std::uint8_t received, std::uint8_t lock, const FlashPhaseModel::Expected& flash) {
        if (received == '>' && m_host.bootReset) {
            require(take() == '<');
            frameEnd();
        }
        checkFlash(flash);
        if (flash.answer == FlashPhaseModel::Answer::Other && !atEnd() && m_x.ExchangePhase == 2 &&
            (received == '!' || received == '@')) {
            if (peek(0) == 0xFF) {
                endMarker();
                if (abortFiller()) return;
            } else {
                eepromByte();
            }
        }
        if (received == '%') {
            require(take() == lock && take() == static_cast<std::uint8_t>(~lock));
            frameEnd();
        }
        if (!atEnd() && peek(0) == 0xFF && m_x.ExchangePhase == 2) {
            endMarker();
            require(abortFiller());
        }
        require(atEnd());
    }

private:
    using Answer = FlashPhaseModel::Answer;

    // The page asked for, or the end of the phase, reported as success only then.
    void checkFlash(const FlashPhaseModel::Expected& flash) {
        const bool succeeded = std::any_of(m_host.statuses.begin(), m_host.statuses.end(), [](const std::string& s) {
            return s == kDoneNoRetries || s == kDoneWithRetries;
        });
        if (m_x.ExchangePhase == 1) require(succeeded == (flash.answer == Answer::End));
        switch (flash.answer) {
        case Answer::Other: return;
        case Answer::Page:
            page(flash.page);
            require(std::find(m_host.messages.begin(), m_host.messages.end(),
                              "Sending Page #" + std::to_string(flash.page)) != m_host.messages.end());
            if (flash.abortAfter) {
                endMarker();
                require(abortFiller());
            }
            return;
        case Answer::End:
            endMarker();
            require(m_host.statuses.back() == (flash.retried ? kDoneWithRetries : kDoneNoRetries));
            require(!m_host.messages.empty() && startsWith(m_host.messages.back(), "Flash Prog Done in : "));
            require(m_x.PhaseDone == 1);
            return;
        case Answer::Refused:
            endMarker();
            require(abortFiller());
            return;
        }
    }

    bool atEnd() const { return m_pos == m_bytes.size(); }
    std::uint8_t peek(std::size_t ahead) const {
        require(m_pos + ahead < m_bytes.size());
        return m_bytes[m_pos + ahead];
    }
    std::uint8_t take() {
        std::uint8_t b = peek(0);
        ++m_pos;
        return b;
    }
    // A frame ends exactly where a write ended: no frame is split over writes or shares one.
    void frameEnd() const {
        require(std::binary_search(m_host.writeEnds.begin(), m_host.writeEnds.end(), m_pos));
    }
    void endMarker() {
        require(take() == 0xFF && take() == 0xFF);
        frameEnd();
    }
    bool abortFiller() {
        if (atEnd() || peek(0) != kAbortFillerByte) return false;
        for (int i = 0; i < kAbortFillerBytes; ++i) require(take() == kAbortFillerByte);
        frameEnd();
        require(m_x.PhaseDone == 1);
        return true;
    }
    void page(std::uint32_t number) {
        const std::uint32_t high = take();
        require(high * 256u + take() == (number & 0xFFFF));
        const std::uint64_t first = std::uint64_t{number} * m_x.PageBytes;
        std::uint8_t sum = 0;
        for (std::uint32_t i = 0; i < m_x.PageBytes; ++i) {
            const std::uint8_t want = FlashImage::expected(m_flash, first + i);
            require(take() == want);
            sum = static_cast<std::uint8_t>(sum + want);
        }
        require(take() == sum);
        frameEnd();
    }
    void eepromByte() {
        const std::uint8_t high = take(), low = take(), value = take();
        const std::uint32_t address = high * 256u + low;
        require(address < kEepromImageBytes && m_eeprom.EepromPresent[address] &&
                m_eeprom.EepromImage[address] == value);
        require(take() == static_cast<std::uint8_t>(high + low + value));
        frameEnd();
    }

    const Host& m_host;
    const std::vector<std::uint8_t>& m_bytes;
    const BootloaderExchange& m_x;
    const FlashImageData& m_flash;
    const EepromImageData& m_eeprom;
    std::size_t m_pos = 0;
};

// Ends a running phase as failed; at any other time changes nothing.
void requireLinkLost(BootloaderExchange& exchange, Host& host) {
    const bool running = exchange.PhaseDone == 0 &&
                         (exchange.ExchangePhase == 1 || (exchange.ExchangePhase == 2 && exchange.EepromSkip == 0));
    const BootloaderExchange before = exchange;
    host.clear();
    exchange.linkLost();
    require(host.sent.empty());
    if (running) {
        require(exchange.PhaseDone == 1 && host.messages == std::vector<std::string>{"Flash Fail"} &&
                host.statuses == std::vector<std::string>{"Errors occured aborted..."});
    } else {
        require(host.messages.empty() && host.statuses.empty() && exchange.PhaseDone == before.PhaseDone);
    }
    require(exchange.ExchangePhase == before.ExchangePhase && exchange.PageIndex == before.PageIndex &&
            exchange.EepromIndex == before.EepromIndex && exchange.Retries == before.Retries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputReader input(data, size);
    const std::uint8_t switches = input.byte();
    const std::uint32_t flashEnd = input.take(3);
    const std::uint32_t flashStartBlock = input.byte();
    const std::uint32_t lostAfter = input.byte();
    const std::uint8_t eepromSpacing = input.byte();
    if (input.atEnd()) return 0;

    Host host;
    host.bootReset = switches & 1;
    host.eepromProg = switches & 2;
    host.flashLoads = switches & 4;
    host.eepromLoads = switches & 8;
    host.boxes = {bool(switches & 16), bool(switches & 32), bool(switches & 64), bool(switches & 128)};
    const std::uint8_t lock = lockByte(host.boxes);

    static FlashImage image;
    const FlashImageData& flash = image.set(flashEnd, flashStartBlock);
    EepromImageData eeprom;
    if (eepromSpacing != 0) {
        for (std::uint32_t a = 0; a < kEepromImageBytes; a += 1 + eepromSpacing % 5) {
            eeprom.EepromImage[a] = static_cast<std::uint8_t>(a ^ 0xA5);
            eeprom.EepromPresent[a] = 1;
            if (eeprom.EepromMin == kNoAddress) eeprom.EepromMin = a;
            eeprom.EepromMax = a;
        }
    }

    BootloaderExchange exchange(host, flash, eeprom);
    FlashPhaseModel model;
    std::uint32_t handled = 0;  // target bytes so far
    for (; !input.atEnd(); ++handled) {
        if (lostAfter != 0 && handled == lostAfter) {
            requireLinkLost(exchange, host);
            model.linkLost();
        }
        const std::uint8_t b = input.byte();
        const FlashPhaseModel::Expected expected = model.expect(b, host, exchange, flash);
        host.clear();
        exchange.handleByte(b);
        AnswerChecker(host, exchange, flash, eeprom).check(b, lock, expected);
        require(exchange.Retries <= kMaxRetries + 1 && exchange.ExchangePhase <= 2 && exchange.PhaseDone <= 1);
    }
    if (lostAfter != 0 && lostAfter >= handled) requireLinkLost(exchange, host);
    return 0;
}
