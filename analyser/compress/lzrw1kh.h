#pragma once
// LZRW1/KH block coder: one block of up to 32768 bytes.
//
// Block format (stored in containers, so fixed byte for byte):
//   byte 0      flag: 0x80 stored, anything else compressed (the coder writes 0x40)
//   stored      bytes 1..L-1 are the input as it is
//   compressed  groups of up to 16 items, each group preceded by a 16-bit control
//               word, high byte first; bit 15 describes the first item (0 literal,
//               1 copy or run)
//   literal     1 byte
//   copy        2 bytes b0 b1: offset b0*16 + b1>>4 (1..4095), length (b1&15) + 3
//   run         4 bytes 00 hi lo v: the byte v, (hi*256 + lo + 16) times
//
// Contract:
//   CompressBlock reads exactly n source bytes (n <= 32768) and writes at most n + 6
//   destination bytes; the destination must hold n + kSlack bytes. It returns the
//   block length L, 1..n + 1; a block that would not shrink is stored.
//   DecompressBlock reads only source[0..L-1] and writes at most kBlockSize bytes to
//   the destination. It returns the decoded count, or Damaged when an item or a
//   control word runs past the block's end, a copy reaches before the start of the
//   block's output, or the output would exceed kBlockSize. Nothing outside the two
//   buffers is read or written, whatever the block holds.
//   The object owns its 4096-entry hash table; it is not re-entrant (one block at a
//   time), and blocks are independent of each other.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace compressor {

class TLZR {
public:
    static constexpr std::size_t kBlockSize = 32768;                // largest input of one block
    static constexpr std::size_t kMaxBlockLength = kBlockSize + 1;  // a stored full block
    static constexpr std::size_t kSlack = 16;                       // extra destination room
    static constexpr int kDamaged = -1;

    // Throws ELzrw1KHCompressor "LZRW1KH : no memory for HASH table".
    TLZR();
    ~TLZR();
    TLZR(const TLZR&) = delete;
    TLZR& operator=(const TLZR&) = delete;

    // n > kBlockSize throws std::invalid_argument.
    uint16_t CompressBlock(const uint8_t* source, uint8_t* destination, std::size_t n);
    // Decoded count 0..kBlockSize, or Damaged. length 0 or 1 decodes to nothing.
    [[nodiscard]] int DecompressBlock(const uint8_t* source, uint8_t* destination, std::size_t length);

private:
    bool FindMatch(const uint8_t* source, std::size_t n, std::size_t pos, std::size_t& matchPos,
                   std::size_t& matchLen);

    std::unique_ptr<int16_t[]> m_hash;  // last position per hash of three bytes, -1 none
};

}  // namespace compressor
