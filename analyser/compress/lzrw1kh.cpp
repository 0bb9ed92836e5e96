/*
 * Codes and decodes one block of up to 32768 bytes as literals, back copies and byte runs. The
 * coder walks the input once, tries a run before a copy, and asks FindMatch for one earlier
 * position per hash; once the output outgrows the input, it stores the block instead. The object's
 * hash table is cleared for each block, so blocks stay independent. The decoder needs no table and
 * checks that each item fits both buffers before using it.
 */
#include "analyser/compress/lzrw1kh.h"

#include "analyser/compress/compress_errors.h"

#include <cstring>
#include <new>

namespace compressor {

namespace {
constexpr std::size_t kHashSize = 4096;
constexpr std::size_t kMaxOffset = 4095;
constexpr std::size_t kMinMatch = 3;
// Length minus 3 has to fit in 4 bits: 15 + 3 = 18.
constexpr std::size_t kMaxMatch = 18;
constexpr std::size_t kMinRun = 16;
// Keeps run - 16 at 4079 (0x0FEF) or less, so the top four bits of a run's second byte stay zero;
// by that zero offset the decoder tells a run from a copy.
constexpr std::size_t kMaxRun = 4095;
constexpr uint8_t kFlagStored = 0x80;
constexpr uint8_t kFlagCompressed = 0x40;
}  // namespace

TLZR::TLZR() : m_hash(new (std::nothrow) int16_t[kHashSize]) {
    if (!m_hash) throw ELzrw1KHCompressor("LZRW1KH : no memory for HASH table");
}

TLZR::~TLZR() = default;

bool TLZR::FindMatch(const uint8_t* source, std::size_t n, std::size_t pos, std::size_t& matchPos,
                     std::size_t& matchLen) {
    // The last two positions of a block can never start a match; skipping them keeps
    // the coder from reading past the block, and the output does not change.
    if (n - pos < kMinMatch) return false;
    uint32_t h = ((((uint32_t(source[pos]) << 4) ^ source[pos + 1]) << 4) ^ source[pos + 2]);
    h = ((h * 40543u) >> 4) & (kHashSize - 1);
    const int16_t q = m_hash[h];
    // Recorded even when the candidate is refused, so the newest position wins. Positions inside
    // copies and runs are not entered, because CompressBlock asks only at the start of an item.
    m_hash[h] = static_cast<int16_t>(pos);
    if (q < 0 || pos - std::size_t(q) > kMaxOffset) return false;
    std::size_t m = 0;
    while (m < kMaxMatch && pos + m < n && source[pos + m] == source[std::size_t(q) + m]) ++m;
    if (m < kMinMatch) return false;
    matchPos = std::size_t(q);
    matchLen = m;
    return true;
}

uint16_t TLZR::CompressBlock(const uint8_t* source, uint8_t* destination, std::size_t n) {
    if (n > kBlockSize) throw std::invalid_argument("TLZR::CompressBlock: block larger than 32768 bytes");
    // Bytes of 0xFF make each entry -1, no position yet; left-over entries would point into
    // another block's data.
    std::memset(m_hash.get(), 0xFF, kHashSize * sizeof(int16_t));

    destination[0] = kFlagCompressed;
    std::size_t out = 3;
    std::size_t controlPos = 1;
    unsigned items = 0;
    uint32_t control = 0;
    std::size_t pos = 0;

    // Stops once the coded form is no shorter than a stored block. The last pass can start at out
    // == n and add a control word and a run, hence the n + 6 bytes of the contract.
    while (pos < n && out <= n) {
        // A new control word is reserved only when another item follows, so no block ends in a
        // bare control word, which the decoder refuses.
        if (items > 15) {
            destination[controlPos] = uint8_t(control >> 8);
            destination[controlPos + 1] = uint8_t(control);
            controlPos = out;
            out += 2;
            items = 0;
        }
        std::size_t run = 1;
        while (run < kMaxRun && pos + run < n && source[pos + run] == source[pos]) ++run;
        std::size_t matchPos = 0, matchLen = 0;
        if (run >= kMinRun) {
            const std::size_t count = run - kMinRun;
            destination[out++] = 0;
            destination[out++] = uint8_t(count >> 8);
            destination[out++] = uint8_t(count);
            destination[out++] = source[pos];
            pos += run;
            control = ((control << 1) | 1) & 0xFFFF;
        } else if (FindMatch(source, n, pos, matchPos, matchLen)) {
            // Offset 5 and length 7 give 5*16 + 4 = 0x0054, bytes 00 54.
            const std::size_t code = (pos - matchPos) * 16 + (matchLen - kMinMatch);
            destination[out++] = uint8_t(code >> 8);
            destination[out++] = uint8_t(code);
            pos += matchLen;
            control = ((control << 1) | 1) & 0xFFFF;
        } else {
            destination[out++] = source[pos++];
            control = (control << 1) & 0xFFFF;
        }
        ++items;
    }
    // Moves the first item's bit up to bit 15 when the group is not full: a single run gives 1 <<
    // 15 = 0x8000.
    control = (control << (16 - items)) & 0xFFFF;
    destination[controlPos] = uint8_t(control >> 8);
    destination[controlPos + 1] = uint8_t(control);

    if (out > n) {
        destination[0] = kFlagStored;
        if (n > 0) std::memcpy(destination + 1, source, n);
        out = n + 1;
    }
    return static_cast<uint16_t>(out);
}

int TLZR::DecompressBlock(const uint8_t* source, uint8_t* destination, std::size_t length) {
    if (length <= 1) return 0;
    if (source[0] == kFlagStored) {
        if (length - 1 > kBlockSize) return kDamaged;
        std::memcpy(destination, source + 1, length - 1);
        return static_cast<int>(length - 1);
    }
    if (length < 3) return kDamaged;  // the first control word is cut off
    uint32_t control = (uint32_t(source[1]) << 8) | source[2];
    std::size_t in = 3;
    unsigned bits = 16;
    std::size_t out = 0;
    while (in < length) {
        if (bits == 0) {
            if (length - in < 2) return kDamaged;
            control = (uint32_t(source[in]) << 8) | source[in + 1];
            in += 2;
            bits = 16;
            if (in >= length) return kDamaged;  // a control word with no item after it
        }
        if ((control & 0x8000) == 0) {
            if (out >= kBlockSize) return kDamaged;
            destination[out++] = source[in++];
        } else {
            if (length - in < 2) return kDamaged;
            const std::size_t offset = (std::size_t(source[in]) << 4) | (source[in + 1] >> 4);
            if (offset == 0) {
                if (length - in < 4) return kDamaged;
                const std::size_t count = (std::size_t(source[in + 1]) << 8) + source[in + 2] + kMinRun;
                if (count > kBlockSize - out) return kDamaged;
                std::memset(destination + out, source[in + 3], count);
                out += count;
                in += 4;
            } else {
                const std::size_t len = (source[in + 1] & 15u) + kMinMatch;
                if (offset > out || len > kBlockSize - out) return kDamaged;
                // Copied byte by byte because the ranges may overlap: offset 1 and length 7 repeat
                // the last byte seven times.
                for (std::size_t k = 0; k < len; ++k, ++out) destination[out] = destination[out - offset];
                in += 2;
            }
        }
        control = (control << 1) & 0xFFFF;
        --bits;
    }
    return static_cast<int>(out);
}

}  // namespace compressor
