// The bootloader exchange fed any bytes from the target. Every answer is made of the
// frames the exchange promises, in order: '<', a page, an EEPROM byte or an end marker,
// lock bits, an abort; each frame is one write and carries the image's own bytes and a
// right sum, and log and status say only the exchange's own texts. A link lost in a
// running phase ends it as failed, sending nothing; lost at any other time it changes nothing.
// Input: one byte of host switches, the flash image's end and start (in 512-byte units),
// the number of target bytes after which the link is lost (0: never), the EEPROM image's
// spacing, then the target's bytes.
#include "uploader/core/bootloader_exchange.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace uploader;

namespace {

struct Host : ExchangeHost {
    std::vector<std::uint8_t> sent;
    std::set<std::size_t> writeEnds;  // offsets in sent where a write ended
    bool bootReset = false, eepromProg = false, flashLoads = false, eepromLoads = false;
    LockBitBoxes boxes;
    std::uint32_t ticks = 0;
    std::vector<std::string> messages, statuses;

    void sendBytes(const std::string& bytes) override {
        if (bytes.empty()) std::abort();
        sent.insert(sent.end(), bytes.begin(), bytes.end());
        writeEnds.insert(sent.size());
    }
    void addMessage(const std::string& text) override {
        static const char* const prefixes[] = {"Sending Page #",        "Sending Byte #",         "Sending LockBits",
                                               "Flash Fail",            "Flash Prog Done in : ", "EEprom Prog Done in : ",
                                               "Flash image too large: "};
        messages.push_back(text);
        for (const char* p : prefixes)
            if (text.rfind(p, 0) == 0) return;
        std::abort();
    }
    void clearMessages() override {}
    void setStatusText(const std::string& text) override {
        statuses.push_back(text);
        static const std::set<std::string> known = {
            "Programming flash.... please wait", "No Flash File... Open file first!",
            "Programming eeprom.... please wait", "No EEprom File... Open file first!",
            "Flash File Incomplete... No End Record!", "EEprom File Incomplete... No End Record!",
            "Succesful finished, Waiting for next target",
            "Successful finished with retrys, Waiting for next target", "Errors occured aborted..."};
        if (!known.count(text) && text.rfind("Flash image too large: ", 0) != 0) std::abort();
    }
    void setProgressMaximum(std::uint32_t) override {}
    void setProgressPosition(std::uint32_t) override {}
    void setValueLabel(ValueLabel, const std::string& text) override {
        if (text.empty()) std::abort();
    }
    bool bootResetTicked() override { return bootReset; }
    bool eepromProgTicked() override { return eepromProg; }
    LockBitBoxes lockBitBoxes() override { return boxes; }
    // A failed load is sometimes a file cut short, which has a status text of its own.
    HexLoad loadFlashHex() override { return flashLoads ? HexLoad::Loaded : failure(); }
    HexLoad loadEepromHex() override { return eepromLoads ? HexLoad::Loaded : failure(); }
    HexLoad failure() { return ticks % 2 ? HexLoad::NoEndRecord : HexLoad::Broken; }
    std::uint32_t tickCountMs() override { return ticks += 7; }
};

// Reads one answer's frames from the front; aborts on anything the exchange does not send.
class AnswerChecker {
public:
    AnswerChecker(const std::vector<std::uint8_t>& bytes, const std::set<std::size_t>& writeEnds,
                  const BootloaderExchange& x, const FlashImageData& flash, const EepromImageData& eeprom)
        : m_bytes(bytes), m_writeEnds(writeEnds), m_x(x), m_flash(flash), m_eeprom(eeprom) {}

    void check(std::uint8_t received, std::uint8_t lock, bool bootReset) {
        if (received == '>' && bootReset) {
            if (take() != '<') std::abort();
            frameEnd();
        }
        if (atEnd()) return;
        if (peek(0) == 0xFF) {
            endMarker();
            if (abortFiller()) return;
        } else if (received == '!' || received == '@') {
            if (m_x.ExchangePhase == 1) page();
            else if (m_x.ExchangePhase == 2) eepromByte();
            else std::abort();
        }
        if (received == '%') {
            if (take() != lock || take() != static_cast<std::uint8_t>(~lock)) std::abort();
            frameEnd();
        }
        if (!atEnd() && peek(0) == 0xFF) {
            endMarker();
            if (!abortFiller()) std::abort();
        }
        if (!atEnd()) std::abort();
    }

private:
    bool atEnd() const { return m_pos == m_bytes.size(); }
    std::uint8_t peek(std::size_t ahead) const {
        if (m_pos + ahead >= m_bytes.size()) std::abort();
        return m_bytes[m_pos + ahead];
    }
    std::uint8_t take() {
        std::uint8_t b = peek(0);
        ++m_pos;
        return b;
    }
    // A frame ends exactly where a write ended: no frame is split over writes or shares one.
    void frameEnd() const {
        if (!m_writeEnds.count(m_pos)) std::abort();
    }
    void endMarker() {
        if (take() != 0xFF || take() != 0xFF) std::abort();
        frameEnd();
    }
    bool abortFiller() {
        if (atEnd() || peek(0) != kAbortFillerByte) return false;
        for (int i = 0; i < kAbortFillerBytes; ++i)
            if (take() != kAbortFillerByte) std::abort();
        frameEnd();
        if (m_x.PhaseDone != 1) std::abort();
        return true;
    }
    void page() {
        const std::uint32_t index = take() * 256u + take();
        const std::uint64_t first = std::uint64_t{index} * m_x.PageBytes;
        if (!m_flash.hasData() || first > m_flash.FlashMax) std::abort();   // a page beyond the image
        std::uint8_t sum = 0;
        for (std::uint32_t i = 0; i < m_x.PageBytes; ++i) {
            const std::uint64_t at = first + i;
            const std::uint8_t want = at < kFlashImageBytes ? m_flash.FlashImage[at] : 0xFF;
            if (take() != want) std::abort();
            sum = static_cast<std::uint8_t>(sum + want);
        }
        if (take() != sum) std::abort();
        frameEnd();
    }
    void eepromByte() {
        const std::uint8_t high = take(), low = take(), value = take();
        const std::uint32_t address = high * 256u + low;
        if (address >= kEepromImageBytes || !m_eeprom.EepromPresent[address] || m_eeprom.EepromImage[address] != value)
            std::abort();
        if (take() != static_cast<std::uint8_t>(high + low + value)) std::abort();
        frameEnd();
    }

    const std::vector<std::uint8_t>& m_bytes;
    const std::set<std::size_t>& m_writeEnds;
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
    host.sent.clear();
    host.messages.clear();
    host.statuses.clear();
    exchange.linkLost();
    if (!host.sent.empty()) std::abort();
    if (running) {
        if (exchange.PhaseDone != 1 || host.messages != std::vector<std::string>{"Flash Fail"} ||
            host.statuses != std::vector<std::string>{"Errors occured aborted..."})
            std::abort();
    } else if (!host.messages.empty() || !host.statuses.empty() || exchange.PhaseDone != before.PhaseDone) {
        std::abort();
    }
    if (exchange.ExchangePhase != before.ExchangePhase || exchange.PageIndex != before.PageIndex ||
        exchange.EepromIndex != before.EepromIndex || exchange.Retries != before.Retries)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 5;
    if (size < kHeader) return 0;
    Host host;
    host.bootReset = data[0] & 1;
    host.eepromProg = data[0] & 2;
    host.flashLoads = data[0] & 4;
    host.eepromLoads = data[0] & 8;
    host.boxes = {bool(data[0] & 16), bool(data[0] & 32), bool(data[0] & 64), bool(data[0] & 128)};
    const std::uint8_t lock = lockByte(host.boxes);

    // Images up to the whole memory, with a pattern that makes every page differ; below
    // its start the flash image is unprogrammed (FF), as the HEX loader leaves it.
    static const std::unique_ptr<FlashImageData> pattern = [] {
        auto image = std::make_unique<FlashImageData>();
        for (std::uint32_t a = 0; a < kFlashImageBytes; ++a) image->FlashImage[a] = static_cast<std::uint8_t>(a * 7 + (a >> 8));
        return image;
    }();
    static const std::unique_ptr<FlashImageData> image = std::make_unique<FlashImageData>();
    FlashImageData& flash = *image;
    flash.FlashImage = pattern->FlashImage;
    flash.FlashMax = data[1] != 0 ? data[1] * 512u + 511u : 0;   // up to the last byte of the flash
    flash.FlashMin = data[1] != 0 ? std::min<std::uint32_t>(data[2] * 512u, flash.FlashMax) : kNoAddress;
    if (flash.hasData()) std::fill_n(flash.FlashImage.begin(), flash.FlashMin, std::uint8_t{0xFF});
    const size_t lostAfter = data[3];
    EepromImageData eeprom;
    if (data[4] != 0) {
        for (std::uint32_t a = 0; a < kEepromImageBytes; a += 1 + data[4] % 5) {
            eeprom.EepromImage[a] = static_cast<std::uint8_t>(a ^ 0xA5);
            eeprom.EepromPresent[a] = 1;
            if (eeprom.EepromMin == kNoAddress) eeprom.EepromMin = a;
            eeprom.EepromMax = a;
        }
    }

    BootloaderExchange exchange(host, flash, eeprom);
    for (size_t i = kHeader; i < size; ++i) {
        if (lostAfter != 0 && i - kHeader == lostAfter) requireLinkLost(exchange, host);
        host.sent.clear();
        host.writeEnds.clear();
        exchange.handleByte(data[i]);
        AnswerChecker(host.sent, host.writeEnds, exchange, flash, eeprom).check(data[i], lock, host.bootReset);
        if (exchange.Retries > kMaxRetries + 1 || exchange.ExchangePhase > 2 || exchange.PhaseDone > 1) std::abort();
    }
    if (lostAfter != 0 && lostAfter >= size - kHeader) requireLinkLost(exchange, host);
    return 0;
}
