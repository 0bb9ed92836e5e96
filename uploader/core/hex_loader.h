#pragma once
// Intel HEX loader for the two memories the bootloader programs: 128 KiB of flash and
// 4 KiB of EEPROM.
//
// Records: 00 data, 01 end of file, 02 extended segment address (base = v * 16),
// 04 extended linear address (base = v * 65536). Other record types (03, 05, ...) have
// their data skipped and their checksum checked like any record.
// The file is read line by line through one 512-byte buffer: a line holds at most 511
// characters, the rest of a longer line is read as a line of its own. Digits are never
// taken from beyond the end of the line; a character that is not a hex digit reads as 0.
//
// Result: Loaded when the file was read to its end record. A file that ends without one
// (a copy broken off, a download stopped) is NoEndRecord: programming it would leave part
// of a firmware. Every outcome but Unopened is reported through the log callback with the
// texts below. A file that cannot be opened (empty name, missing, unreadable, not a
// regular file) is Unopened, logs nothing and leaves the image untouched; any other
// failure leaves the bytes stored up to the failing line. Addresses are computed in 64
// bits, so no address wraps around; a data byte outside the image fails the load before
// it is stored.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace uploader {

constexpr std::uint32_t kFlashImageBytes = 131072;
constexpr std::uint32_t kEepromImageBytes = 4096;
constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;  // FlashMin / EepromMin while nothing is stored

struct FlashImageData {
    std::array<std::uint8_t, kFlashImageBytes> FlashImage{};
    std::uint32_t FlashMin = kNoAddress;  // lowest stored address
    std::uint32_t FlashMax = 0;           // highest stored address; 0 while nothing is stored
    bool hasData() const { return FlashMin != kNoAddress; }
};

struct EepromImageData {
    std::array<std::uint8_t, kEepromImageBytes> EepromImage{};
    std::array<std::uint8_t, kEepromImageBytes> EepromPresent{};  // 1 where the file supplied the byte
    std::uint32_t EepromMin = kNoAddress;
    std::uint32_t EepromMax = 0;
    bool hasData() const { return EepromMin != kNoAddress; }
};

using LogFunction = std::function<void(const std::string&)>;

enum class HexLoad {
    Loaded,       // read to its end record: the image may be used
    Unopened,     // the file could not be opened
    Broken,       // a record failed its checks, or the file could not be read to its end
    NoEndRecord,  // the file ended without its end record
};

// '0'-'9', 'A'-'F', 'a'-'f' give 0 to 15; any other character gives 0.
int HexDigit(char c);

// Log lines: "Open Flash Hex File", "Error in Flash Hex File Line <n>",
// "Flash Hex File Out Of Range ", "No End Record in Flash Hex File After Line <n>"
// (n: the last line), "Flash Hex File Empty", "Flash Hex File OK <count> Bytes".
HexLoad LoadFlashHex(const std::string& path, FlashImageData& image, const LogFunction& log);

// Log lines: "Open EEprom Hex File", "Error in File Hex EEprom Line <n>" (no ':'),
// "Error in Hex EEprom File Line <n>" (checksum, short line), "EEprom Hex File Out Of Range ",
// "No End Record in EEprom Hex File After Line <n>", "EEprom Hex File Empty",
// "EEprom Hex File OK <count> Bytes".
HexLoad LoadEEpromHex(const std::string& path, EepromImageData& image, const LogFunction& log);

// The same loads from the file's text in memory, read exactly as from the file.
HexLoad LoadFlashHexText(std::string_view text, FlashImageData& image, const LogFunction& log);
HexLoad LoadEEpromHexText(std::string_view text, EepromImageData& image, const LogFunction& log);

}  // namespace uploader
