#include "uploader/core/bootloader_exchange.h"

#include <cstdio>

namespace uploader {

namespace {

const char* const DoneNoRetries = "Succesful finished, Waiting for next target";
const char* const DoneWithRetries = "Successful finished with retrys, Waiting for next target";

struct Description {
    std::uint8_t letter;
    ValueLabel label;
    const char* text;
    std::uint32_t pageBytes;    // 0: letter sets no page size
    std::uint32_t eepromBytes;  // 0: letter sets no EEPROM size
};

const Description Descriptions[] = {
    {'A', ValueLabel::Device, "Mega 8", 0, 0},      {'B', ValueLabel::Device, "Mega 16", 0, 0},
    {'C', ValueLabel::Device, "Mega 64", 0, 0},     {'D', ValueLabel::Device, "Mega 128", 0, 0},
    {'E', ValueLabel::Device, "Mega 32", 0, 0},     {'F', ValueLabel::Device, "Mega 162", 0, 0},
    {'G', ValueLabel::Device, "Mega 169", 0, 0},    {'H', ValueLabel::Device, "Mega8515", 0, 0},
    {'I', ValueLabel::Device, "Mega8535", 0, 0},    {'J', ValueLabel::Device, "Mega163", 0, 0},
    {'K', ValueLabel::Device, "Mega323", 0, 0},     {'L', ValueLabel::Device, "Mega48", 0, 0},
    {'M', ValueLabel::Device, "Mega88", 0, 0},      {'N', ValueLabel::Device, "Mega168", 0, 0},
    {'O', ValueLabel::Device, "tiny2313", 0, 0},    {'P', ValueLabel::Device, "tiny13", 0, 0},
    {'Q', ValueLabel::PageSize, "32 Bytes", 32, 0}, {'R', ValueLabel::PageSize, "64 Bytes", 64, 0},
    {'S', ValueLabel::PageSize, "128 Bytes", 128, 0},
    {'T', ValueLabel::PageSize, "256 Bytes", 256, 0},
    {'U', ValueLabel::PageSize, "512 Bytes", 512, 0},
    {'a', ValueLabel::BootSize, "128 Words", 0, 0}, {'b', ValueLabel::BootSize, "256 Words", 0, 0},
    {'c', ValueLabel::BootSize, "512 Words", 0, 0}, {'d', ValueLabel::BootSize, "1024 Words", 0, 0},
    {'e', ValueLabel::BootSize, "2048 Words", 0, 0},
    {'f', ValueLabel::BootSize, "4096 Words", 0, 0},
    {'g', ValueLabel::FlashSize, "1k Bytes", 0, 0}, {'h', ValueLabel::FlashSize, "2k Bytes", 0, 0},
    {'i', ValueLabel::FlashSize, "4k Bytes", 0, 0}, {'l', ValueLabel::FlashSize, "8k Bytes", 0, 0},
    {'m', ValueLabel::FlashSize, "16k Bytes", 0, 0},
    {'n', ValueLabel::FlashSize, "32k Bytes", 0, 0},
    {'o', ValueLabel::FlashSize, "64k Bytes", 0, 0},
    {'p', ValueLabel::FlashSize, "128k Bytes", 0, 0},
    {'q', ValueLabel::FlashSize, "256k Bytes", 0, 0},
    {'.', ValueLabel::EEpromSize, "64 Bytes", 0, 64},
    {'/', ValueLabel::EEpromSize, "128 Bytes", 0, 128},
    {'0', ValueLabel::EEpromSize, "256 Bytes", 0, 256},
    {'1', ValueLabel::EEpromSize, "512 Bytes", 0, 512},
    {'2', ValueLabel::EEpromSize, "1k Bytes", 0, 1024},
    {'3', ValueLabel::EEpromSize, "2k Bytes", 0, 2048},
    {'4', ValueLabel::EEpromSize, "4k Bytes", 0, 4096},
};

}  // namespace

std::uint8_t LockByte(const LockBitBoxes& boxes) {
    return static_cast<std::uint8_t>((boxes.BLB01 ? 0x04 : 0) | (boxes.BLB02 ? 0x08 : 0) |
                                     (boxes.BLB11 ? 0x10 : 0) | (boxes.BLB12 ? 0x20 : 0));
}

void BootloaderExchange::handleByte(std::uint8_t b) {
    if (b == '>' && m_host.bootResetTicked()) {
        ExchangePhase = 1;
        send('<');
        m_host.clearMessages();
        StartTick = m_host.tickCountMs();
        if (m_host.loadFlashHex()) {
            PageIndex = 0;
            Retries = 0;
            PhaseDone = 0;
            m_host.setStatusText("Programming flash.... please wait");
        } else {
            m_host.setStatusText("No Flash File... Open file first!");
            PhaseDone = 1;
        }
    }
    if (b == ')') {
        if (m_host.eepromProgTicked()) {
            ExchangePhase = 2;
            StartTick = m_host.tickCountMs();
            if (m_host.loadEepromHex()) {
                EepromIndex = 0;
                Retries = 0;
                PhaseDone = 0;
                EepromSkip = 0;
                m_host.setStatusText("Programming eeprom.... please wait");
            } else {
                m_host.setStatusText("No EEprom File... Open file first!");
                PhaseDone = 1;
            }
        } else {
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
            if (b == '!') {
                send(0xFF);
                send(0xFF);
            }
        } else if (PhaseDone == 0) {
            if (b == '!') answer(EepromIndex, &BootloaderExchange::SendEEpromByte, false);
            if (b == '@') answer(EepromIndex, &BootloaderExchange::SendEEpromByte, true);
        }
    }
    if (b == '%') SendLockBits();
    if (Retries > MaxRetries && PhaseDone == 0) abortPhase();
    describe(b);
}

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
    send(0xFF);
    send(0xFF);
    EndTick = m_host.tickCountMs();
    char line[64];
    std::snprintf(line, sizeof line, "%s%d ms", doneText, static_cast<std::int32_t>(EndTick - StartTick));
    m_host.addMessage(line);
    m_host.setStatusText(Retries == 0 ? DoneNoRetries : DoneWithRetries);
    m_host.setProgressPosition(0);
    PhaseDone = 1;
}

void BootloaderExchange::SendFlashPage() {
    if (!m_flash.hasData() || PageIndex * PageBytes > m_flash.FlashMax) {
        endPhase("Flash Prog Done in : ");
        PageIndex = 0;
        return;
    }
    send(static_cast<std::uint8_t>(PageIndex >> 8));
    send(static_cast<std::uint8_t>(PageIndex));
    std::uint8_t sum = 0;
    const std::uint64_t first = std::uint64_t{PageIndex} * PageBytes;
    for (std::uint32_t i = 0; i < PageBytes; ++i) {
        // A page that reaches past the image (only with a page size that does not
        // divide it) is filled like unprogrammed flash.
        const std::uint64_t at = first + i;
        const std::uint8_t value = at < FlashImageBytes ? m_flash.FlashImage[at] : 0xFF;
        send(value);
        sum = static_cast<std::uint8_t>(sum + value);
    }
    send(sum);
    m_host.addMessage("Sending Page #" + std::to_string(PageIndex));
    if (PageBytes != 0) {
        m_host.setProgressMaximum(m_flash.FlashMax / PageBytes);
        m_host.setProgressPosition(PageIndex);
    }
}

void BootloaderExchange::SendEEpromByte() {
    while (EepromIndex <= m_eeprom.EepromMax && EepromIndex < EepromImageBytes &&
           m_eeprom.EepromPresent[EepromIndex] == 0)
        ++EepromIndex;
    if (!m_eeprom.hasData() || EepromIndex > m_eeprom.EepromMax || EepromIndex >= EepromImageBytes) {
        endPhase("EEprom Prog Done in : ");
        EepromIndex = 0;
        return;
    }
    const auto high = static_cast<std::uint8_t>(EepromIndex >> 8);
    const auto low = static_cast<std::uint8_t>(EepromIndex);
    const std::uint8_t value = m_eeprom.EepromImage[EepromIndex];
    send(high);
    send(low);
    send(value);
    send(static_cast<std::uint8_t>(high + low + value));
    m_host.addMessage("Sending Byte #" + std::to_string(EepromIndex));
    if (EepromBytes != 0) {
        m_host.setProgressMaximum(EepromBytes);
        m_host.setProgressPosition(EepromIndex);
    }
}

void BootloaderExchange::SendLockBits() {
    const std::uint8_t lock = LockByte(m_host.lockBitBoxes());
    send(lock);
    send(static_cast<std::uint8_t>(~lock));
    m_host.addMessage("Sending LockBits");
}

void BootloaderExchange::abortPhase() {
    send(0xFF);
    send(0xFF);
    m_host.addMessage("Flash Fail");
    m_host.setStatusText("Errors occured aborted...");
    PhaseDone = 1;
    for (int i = 0; i < AbortFillerBytes; ++i) send(AbortFillerByte);
}

void BootloaderExchange::describe(std::uint8_t letter) {
    for (const Description& d : Descriptions) {
        if (d.letter != letter) continue;
        m_host.setValueLabel(d.label, d.text);
        if (d.pageBytes) PageBytes = d.pageBytes;
        if (d.eepromBytes) EepromBytes = d.eepromBytes;
        return;
    }
}

}  // namespace uploader
