/*
 * Answers the bytes of an AVR bootloader one at a time, as a state machine whose whole memory is
 * the public fields of the exchange. A start byte loads an image through the host and opens a
 * phase; later requests go through answer(), which picks the frame and moves the index.
 * Description letters fill in the sizes that paging and the size check work with, so the target
 * has to send them before its first page request. A phase closes through endPhase() or
 * failPhase(), and both set PhaseDone, which stops further frames until a start byte clears it.
 */
#include "uploader/core/bootloader_exchange.h"

#include <array>
#include <cstdio>

namespace uploader {

namespace {

const char* const kDoneNoRetries = "Succesful finished, Waiting for next target";
const char* const kDoneWithRetries = "Successful finished with retrys, Waiting for next target";

// The text goes to the host's label unchanged, while bytes is the number the exchange calculates
// with.
struct Description {
    std::uint8_t letter;
    ValueLabel label;
    const char* text;
    std::uint32_t bytes;  // the size the letter announces; 0 for device letters
};

// Boot sizes are announced in words of two bytes, so 'd' with 1024 words is stored as 2048 bytes.
// The request bytes '>', ')', '!', '@' and '%' must stay out of this table, because handleByte()
// passes them to describe() as well.
const Description kDescriptions[] = {
    {'A', ValueLabel::Device, "Mega 8", 0},          {'B', ValueLabel::Device, "Mega 16", 0},
    {'C', ValueLabel::Device, "Mega 64", 0},         {'D', ValueLabel::Device, "Mega 128", 0},
    {'E', ValueLabel::Device, "Mega 32", 0},         {'F', ValueLabel::Device, "Mega 162", 0},
    {'G', ValueLabel::Device, "Mega 169", 0},        {'H', ValueLabel::Device, "Mega8515", 0},
    {'I', ValueLabel::Device, "Mega8535", 0},        {'J', ValueLabel::Device, "Mega163", 0},
    {'K', ValueLabel::Device, "Mega323", 0},         {'L', ValueLabel::Device, "Mega48", 0},
    {'M', ValueLabel::Device, "Mega88", 0},          {'N', ValueLabel::Device, "Mega168", 0},
    {'O', ValueLabel::Device, "tiny2313", 0},        {'P', ValueLabel::Device, "tiny13", 0},
    {'Q', ValueLabel::PageSize, "32 Bytes", 32},     {'R', ValueLabel::PageSize, "64 Bytes", 64},
    {'S', ValueLabel::PageSize, "128 Bytes", 128},   {'T', ValueLabel::PageSize, "256 Bytes", 256},
    {'U', ValueLabel::PageSize, "512 Bytes", 512},
    {'a', ValueLabel::BootSize, "128 Words", 256},   {'b', ValueLabel::BootSize, "256 Words", 512},
    {'c', ValueLabel::BootSize, "512 Words", 1024},  {'d', ValueLabel::BootSize, "1024 Words", 2048},
    {'e', ValueLabel::BootSize, "2048 Words", 4096}, {'f', ValueLabel::BootSize, "4096 Words", 8192},
    {'g', ValueLabel::FlashSize, "1k Bytes", 1024},  {'h', ValueLabel::FlashSize, "2k Bytes", 2048},
    {'i', ValueLabel::FlashSize, "4k Bytes", 4096},  {'l', ValueLabel::FlashSize, "8k Bytes", 8192},
    {'m', ValueLabel::FlashSize, "16k Bytes", 16384},
    {'n', ValueLabel::FlashSize, "32k Bytes", 32768},
    {'o', ValueLabel::FlashSize, "64k Bytes", 65536},
    {'p', ValueLabel::FlashSize, "128k Bytes", 131072},
    {'q', ValueLabel::FlashSize, "256k Bytes", 262144},
    {'.', ValueLabel::EEpromSize, "64 Bytes", 64},   {'/', ValueLabel::EEpromSize, "128 Bytes", 128},
    {'0', ValueLabel::EEpromSize, "256 Bytes", 256}, {'1', ValueLabel::EEpromSize, "512 Bytes", 512},
    {'2', ValueLabel::EEpromSize, "1k Bytes", 1024}, {'3', ValueLabel::EEpromSize, "2k Bytes", 2048},
    {'4', ValueLabel::EEpromSize, "4k Bytes", 4096},
};

// Every received byte is looked up: one table entry per byte value, null for no letter.
const std::array<const Description*, 256>& descriptionOf() {
    // Built on the first call and kept; a letter listed twice would keep its last entry.
    static const std::array<const Description*, 256> byLetter = [] {
        std::array<const Description*, 256> t{};
        for (const Description& d : kDescriptions) t[d.letter] = &d;
        return t;
    }();
    return byLetter;
}

const std::string EndMarker("\xFF\xFF");

}  // namespace

// The loader also returns NoEndRecord for a file without any lines, so an empty file is reported
// as incomplete.
const char* flashLoadFailedStatus(HexLoad result) {
    return result == HexLoad::NoEndRecord ? "Flash File Incomplete... No End Record!"
                                          : "No Flash File... Open file first!";
}

const char* eepromLoadFailedStatus(HexLoad result) {
    return result == HexLoad::NoEndRecord ? "EEprom File Incomplete... No End Record!"
                                          : "No EEprom File... Open file first!";
}

// With BLB01 and BLB11 ticked the result is 0x04 | 0x10 = 0x14; the other four bits stay 0.
std::uint8_t lockByte(const LockBitBoxes& boxes) {
    return static_cast<std::uint8_t>((boxes.BLB01 ? 0x04 : 0) | (boxes.BLB02 ? 0x08 : 0) |
                                     (boxes.BLB11 ? 0x10 : 0) | (boxes.BLB12 ? 0x20 : 0));
}

// The order matters: start bytes set up the phase first, then requests are answered, and the retry
// limit is checked only after the answer.
void BootloaderExchange::handleByte(std::uint8_t b) {
    if (b == '>' && m_host.bootResetTicked()) {
        ExchangePhase = 1;
        send("<");
        m_host.clearMessages();
        // Taken before the file is loaded, so the time that endPhase() reports includes the
        // loading.
        StartTick = m_host.tickCountMs();
        const HexLoad loaded = m_host.loadFlashHex();
        if (loaded == HexLoad::Loaded) {
            PageIndex = 0;
            Retries = 0;
            PhaseDone = 0;
            m_host.setStatusText("Programming flash.... please wait");
        } else {
            m_host.setStatusText(flashLoadFailedStatus(loaded));
            // With the phase marked done, later '!' and '@' bytes of this flash phase get no
            // answer.
            PhaseDone = 1;
        }
    }
    if (b == ')') {
        if (m_host.eepromProgTicked()) {
            ExchangePhase = 2;
            StartTick = m_host.tickCountMs();
            const HexLoad loaded = m_host.loadEepromHex();
            if (loaded == HexLoad::Loaded) {
                EepromIndex = 0;
                Retries = 0;
                PhaseDone = 0;
                EepromSkip = 0;
                m_host.setStatusText("Programming eeprom.... please wait");
            } else {
                m_host.setStatusText(eepromLoadFailedStatus(loaded));
                PhaseDone = 1;
            }
        } else {
            // Nothing is loaded here; each '!' is then answered with the end marker, and '@' with
            // nothing.
            ExchangePhase = 2;
            EepromSkip = 1;
        }
    }
    if (ExchangePhase == 1 && PhaseDone == 0) {
        if (b == '!') answer(PageIndex, &BootloaderExchange::SendFlashPage, false);
        if (b == '@') answer(PageIndex, &BootloaderExchange::SendFlashPage, true);
    }
    if (ExchangePhase == 2) {
        if (EepromSkip == 1) {
            if (b == '!') send(EndMarker);
        } else if (PhaseDone == 0) {
            if (b == '!') answer(EepromIndex, &BootloaderExchange::SendEEpromByte, false);
            if (b == '@') answer(EepromIndex, &BootloaderExchange::SendEEpromByte, true);
        }
    }
    if (b == '%') SendLockBits();
    // The fourth '@' makes Retries 4, so its repeated frame still goes out and the abort follows
    // directly behind it. If that answer ended the phase itself, PhaseDone is already 1 and no
    // abort is added.
    if (Retries > kMaxRetries && PhaseDone == 0) abortPhase();
    describe(b);
}

// The index names the next frame. After page 0 it is 1; an '@' steps it back to 0, sends page 0
// again and leaves it at 1. This also holds for the EEPROM, where the sender may first move the
// index over unused addresses: it ends up one past the address really sent.
void BootloaderExchange::answer(std::uint32_t& index, void (BootloaderExchange::*sendFrame)(), bool repeat) {
    if (repeat) {
        // An '@' before the first frame has nothing to repeat: it gets the first frame,
        // and no index ever steps below 0.
        if (index > 0) --index;
        ++Retries;
    }
    (this->*sendFrame)();
    ++index;
}

void BootloaderExchange::endPhase(const char* doneText) {
    send(EndMarker);
    EndTick = m_host.tickCountMs();
    char line[64];
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 32 ms.
    std::snprintf(line, sizeof line, "%s%d ms", doneText, static_cast<std::int32_t>(EndTick - StartTick));
    m_host.addMessage(line);
    m_host.setStatusText(Retries == 0 ? kDoneNoRetries : kDoneWithRetries);
    m_host.setProgressPosition(0);
    PhaseDone = 1;
}

void BootloaderExchange::SendFlashPage() {
    // Checked at page 0 only, before any page has gone out; the refusal has already closed the
    // phase.
    if (PageIndex == 0 && refuseOversizedImage()) return;
    // FlashMax is the last used address, not a length. With 128-byte pages and FlashMax 255, pages
    // 0 and 1 are sent, and the request for page 2 ends the phase since 256 > 255.
    if (!m_flash.hasData() || PageIndex * PageBytes > m_flash.FlashMax) {
        endPhase("Flash Prog Done in : ");
        PageIndex = 0;
        return;
    }
    std::string frame;
    frame.reserve(PageBytes + 3);
    frame += static_cast<char>(PageIndex >> 8);
    frame += static_cast<char>(PageIndex);
    std::uint8_t sum = 0;
    // Widened to 64 bits so that the offset cannot wrap and pass the bounds check below.
    const std::uint64_t first = std::uint64_t{PageIndex} * PageBytes;
    for (std::uint32_t i = 0; i < PageBytes; ++i) {
        // A page that reaches past the image (only with a page size that does not
        // divide it) is filled like unprogrammed flash.
        const std::uint64_t at = first + i;
        const std::uint8_t value = at < kFlashImageBytes ? m_flash.FlashImage[at] : 0xFF;
        frame += static_cast<char>(value);
        // Only data bytes count here, modulo 256; the page number in front is not covered by the
        // sum.
        sum = static_cast<std::uint8_t>(sum + value);
    }
    frame += static_cast<char>(sum);
    send(frame);
    m_host.addMessage("Sending Page #" + std::to_string(PageIndex));
    if (PageBytes != 0) {
        // This quotient is the number of the last page, so the bar is full when that page is sent.
        m_host.setProgressMaximum(m_flash.FlashMax / PageBytes);
        m_host.setProgressPosition(PageIndex);
    }
}

// The pages run from 0 to the one holding FlashMax; beyond the application section they
// would overwrite the bootloader or wrap around the flash.
bool BootloaderExchange::refuseOversizedImage() {
    // Without an announced flash size there is nothing to compare with, and an empty image is left
    // to SendFlashPage(), which ends the phase normally.
    if (FlashBytes == 0 || !m_flash.hasData()) return false;
    // For 32768 bytes of flash and a 2048-byte boot section the room is 30720, so FlashMax 30719
    // still fits and 30720 is refused. A boot section as large as the flash leaves no room instead
    // of a wrapped difference.
    const std::uint32_t room = FlashBytes > BootBytes ? FlashBytes - BootBytes : 0;
    const std::uint64_t imageBytes = std::uint64_t{m_flash.FlashMax} + 1;
    if (imageBytes <= room) return false;
    const std::string text = "Flash image too large: " + std::to_string(imageBytes) + " Bytes, target flash " +
                             std::to_string(room) + " Bytes";
    send(EndMarker);
    m_host.addMessage(text);
    failPhase(text);
    send(std::string(kAbortFillerBytes, static_cast<char>(kAbortFillerByte)));
    return true;
}

void BootloaderExchange::SendEEpromByte() {
    // Addresses the file did not set are passed over, so only bytes from the file are sent. The
    // size check stands before the array access to keep the index inside it.
    while (EepromIndex <= m_eeprom.EepromMax && EepromIndex < kEepromImageBytes &&
           m_eeprom.EepromPresent[EepromIndex] == 0)
        ++EepromIndex;
    if (!m_eeprom.hasData() || EepromIndex > m_eeprom.EepromMax || EepromIndex >= kEepromImageBytes) {
        endPhase("EEprom Prog Done in : ");
        EepromIndex = 0;
        return;
    }
    const auto high = static_cast<std::uint8_t>(EepromIndex >> 8);
    const auto low = static_cast<std::uint8_t>(EepromIndex);
    const std::uint8_t value = m_eeprom.EepromImage[EepromIndex];
    // The sum is cut to 8 bits: address 0x0123 with value 0xF0 gives 0x01 + 0x23 + 0xF0 = 0x114,
    // sent as 0x14.
    const char frame[] = {static_cast<char>(high), static_cast<char>(low), static_cast<char>(value),
                          static_cast<char>(high + low + value)};
    send(std::string(frame, sizeof frame));
    m_host.addMessage("Sending Byte #" + std::to_string(EepromIndex));
    if (EepromBytes != 0) {
        m_host.setProgressMaximum(EepromBytes);
        m_host.setProgressPosition(EepromIndex);
    }
}

// Answered in any phase or none, with the boxes read afresh for each request.
void BootloaderExchange::SendLockBits() {
    const std::uint8_t lock = lockByte(m_host.lockBitBoxes());
    // The complement is computed as an int and cut back to one byte, so 0x14 is followed by 0xEB.
    const char frame[] = {static_cast<char>(lock), static_cast<char>(~lock)};
    send(std::string(frame, sizeof frame));
    m_host.addMessage("Sending LockBits");
}

void BootloaderExchange::abortPhase() {
    send(EndMarker);
    failPhase("Errors occured aborted...");
    send(std::string(kAbortFillerBytes, static_cast<char>(kAbortFillerByte)));
}

void BootloaderExchange::failPhase(const std::string& statusText) {
    m_host.addMessage("Flash Fail");  // the same text in the EEPROM phase
    m_host.setStatusText(statusText);
    PhaseDone = 1;
}

// Sends nothing, as there is no port to write to. A phase that is done or skipped is left alone,
// so a second call has no effect.
void BootloaderExchange::linkLost() {
    const bool running = PhaseDone == 0 && (ExchangePhase == 1 || (ExchangePhase == 2 && EepromSkip == 0));
    if (running) failPhase("Errors occured aborted...");
}

void BootloaderExchange::describe(std::uint8_t letter) {
    // The index is a full byte and the table has 256 entries, so no range check is needed.
    const Description* d = descriptionOf()[letter];
    if (!d) return;
    m_host.setValueLabel(d->label, d->text);
    switch (d->label) {
    case ValueLabel::PageSize: PageBytes = d->bytes; break;
    case ValueLabel::EEpromSize: EepromBytes = d->bytes; break;
    case ValueLabel::FlashSize: FlashBytes = d->bytes; break;
    case ValueLabel::BootSize: BootBytes = d->bytes; break;
    case ValueLabel::Device: break;
    }
}

}  // namespace uploader
