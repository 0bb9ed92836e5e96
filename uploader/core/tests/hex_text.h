/*
 * Record builders share one formatter, which appends the checksum; an image writer splits a memory
 * range into such records and closes with the end record. Records come back without a line break,
 * so callers joining them add it themselves.
 */
#pragma once
// Builds Intel HEX text for tests and benchmarks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace uploader::test {

// The count field has two digits, so data may hold at most 255 bytes. The checksum makes all
// record bytes add up to 0 modulo 256: LinearBase(1) sums 02+04+00+01 = 07 and ends in F9.
inline std::string HexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data) {
    std::uint8_t sum = static_cast<std::uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
    char buf[16];
    std::snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
    std::string line = buf;
    for (std::uint8_t b : data) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        line += buf;
        sum = static_cast<std::uint8_t>(sum + b);
    }
    // A sum of 0 gives 0x100, which the cast turns into 00.
    std::snprintf(buf, sizeof buf, "%02X", static_cast<std::uint8_t>(0x100 - sum) & 0xFF);
    return line + buf;
}

inline std::string DataRecord(std::uint16_t address, const std::vector<std::uint8_t>& data) {
    return HexRecord(0x00, address, data);
}
inline std::string LinearBase(std::uint16_t upper) {
    return HexRecord(0x04, 0, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
}
inline std::string SegmentBase(std::uint16_t segment) {
    return HexRecord(0x02, 0, {static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment)});
}
inline const char* EndRecord() { return ":00000001FF"; }

// HEX text of a memory image: 16-byte data records for the given range, with an
// extended linear address record wherever the upper 16 address bits change.
inline std::string HexOfImage(const std::vector<std::uint8_t>& memory, std::uint32_t first, std::uint32_t last,
                              std::uint32_t recordBytes = 16) {
    std::string text;
    // Starting at 0 means a range in the first 64 KiB gets no base record.
    std::uint32_t upper = 0;
    for (std::uint32_t a = first; a <= last;) {
        if ((a >> 16) != upper) {
            upper = a >> 16;
            text += LinearBase(static_cast<std::uint16_t>(upper)) + "\n";
        }
        std::uint32_t n = std::min<std::uint32_t>(recordBytes, last - a + 1);
        // A record may not cross a 64 KiB boundary, as its address has 16 bits: from 0xFFF8 only 8
        // bytes fit, then a new base comes first.
        n = std::min<std::uint32_t>(n, 0x10000 - (a & 0xFFFF));
        text += DataRecord(static_cast<std::uint16_t>(a & 0xFFFF),
                           std::vector<std::uint8_t>(memory.begin() + a, memory.begin() + a + n)) + "\n";
        a += n;
    }
    return text + EndRecord() + "\n";
}

inline void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace uploader::test
