#pragma once
// The uploader's side of the AVR serial bootloader conversation. The target drives it:
// each byte received from the target goes to handleByte(), which answers through the
// host's writes, one write per frame, and reports through the host's log, status and labels.
// The exchange never waits and keeps no timer; a target that stops asking leaves every
// field as it is.
//
// Bytes from the target: '>' start the flash phase (only while "BootLoad on Reset" is
// ticked), ')' start the EEPROM phase, '!' next frame, '@' repeat the previous frame,
// '%' lock bits, and single description letters (device, page, boot, flash, EEPROM size).
//
// Frames to the target:
//   '<'                                   answer to '>'
//   PageFrame        page# hi, page# lo, PageBytes data bytes, sum of the data bytes
//   EepromByteFrame  address hi, address lo, data, sum of those three bytes
//   EndMarker        FF FF: end or abort of a phase; answer to '!' while EEPROM is skipped
//   LockBitsFrame    L, ~L (BLB01 bit 2, BLB02 bit 3, BLB11 bit 4, BLB12 bit 5)
//   abort filler     300 '-' after the EndMarker of an aborted phase
//
// A flash image that does not fit what the target announced (its flash-size letter less
// the boot section of its boot-size letter) is refused at the first page request: the
// phase is aborted before any page goes out, and the log and status name both sizes.
// A link lost in the middle of a phase (linkLost) ends it as failed, as an abort does.
//
// Not thread-safe; runs on the thread that receives the bytes. A host call that throws
// (a failed write) leaves the exchange in the state reached up to that byte.
#include <cstdint>
#include <string>

#include "uploader/core/hex_loader.h"

namespace uploader {

enum class ValueLabel { Device, PageSize, BootSize, FlashSize, EEpromSize };

struct LockBitBoxes {
    bool BLB01 = false;
    bool BLB02 = false;
    bool BLB11 = false;
    bool BLB12 = false;
};

// What the exchange needs from its window.
class ExchangeHost {
public:
    virtual ~ExchangeHost() = default;
    virtual void sendBytes(const std::string& bytes) = 0;  // one write to the target: a whole frame
    virtual void addMessage(const std::string& text) = 0;
    virtual void clearMessages() = 0;
    virtual void setStatusText(const std::string& text) = 0;
    virtual void setProgressMaximum(std::uint32_t maximum) = 0;
    virtual void setProgressPosition(std::uint32_t position) = 0;
    virtual void setValueLabel(ValueLabel label, const std::string& text) = 0;
    virtual bool bootResetTicked() = 0;
    virtual bool eepromProgTicked() = 0;
    virtual LockBitBoxes lockBitBoxes() = 0;
    // Reload the images from the files named in the settings; usable when Loaded.
    virtual HexLoad loadFlashHex() = 0;
    virtual HexLoad loadEepromHex() = 0;
    virtual std::uint32_t tickCountMs() = 0;  // milliseconds, wrapping at 2^32
};

constexpr std::uint8_t kAbortFillerByte = '-';
constexpr int kAbortFillerBytes = 300;
constexpr std::uint8_t kMaxRetries = 3;  // the fourth '@' of a phase aborts it

// The status line after a load that gave no usable image: a file cut short is named as
// such, every other failure asks for a file.
const char* flashLoadFailedStatus(HexLoad result);
const char* eepromLoadFailedStatus(HexLoad result);

// Lock byte L for the ticked boxes.
std::uint8_t lockByte(const LockBitBoxes& boxes);

class BootloaderExchange {
public:
    BootloaderExchange(ExchangeHost& host, const FlashImageData& flash, const EepromImageData& eeprom)
        : m_host(host), m_flash(flash), m_eeprom(eeprom) {}

    void handleByte(std::uint8_t b);

    void SendFlashPage();
    void SendEEpromByte();
    void SendLockBits();

    // The port is gone: a running phase ends as failed in the log and the status.
    void linkLost();

    // The state of the exchange; all zero at the start, kept from one exchange to the next.
    std::uint8_t ExchangePhase = 0;  // 0 none, 1 flash, 2 EEPROM
    std::uint8_t PhaseDone = 0;      // the current phase ended, was aborted or failed to load
    std::uint8_t EepromSkip = 0;     // EEPROM phase entered with EEPROM programming off
    std::uint32_t PageIndex = 0;     // next flash page to send
    std::uint32_t EepromIndex = 0;   // next EEPROM address to consider
    std::uint8_t Retries = 0;        // '@' requests since the phase started
    std::uint32_t PageBytes = 0;     // flash page size, bytes; 0 until the target says
    std::uint32_t EepromBytes = 0;   // EEPROM size, bytes; 0 until the target says
    std::uint32_t FlashBytes = 0;    // flash size, bytes; 0 until the target says
    std::uint32_t BootBytes = 0;     // boot section, bytes; 0 until the target says
    std::uint32_t StartTick = 0;     // ms
    std::uint32_t EndTick = 0;       // ms

private:
    // '!' sends the frame at index, '@' the one before it (counting a retry); then index + 1.
    void answer(std::uint32_t& index, void (BootloaderExchange::*sendFrame)(), bool repeat);
    void endPhase(const char* doneText);
    void abortPhase();
    void failPhase(const std::string& statusText);
    bool refuseOversizedImage();
    void describe(std::uint8_t letter);
    void send(const std::string& frame) { m_host.sendBytes(frame); }

    ExchangeHost& m_host;
    const FlashImageData& m_flash;
    const EepromImageData& m_eeprom;
};

}  // namespace uploader
