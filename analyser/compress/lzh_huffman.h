#pragma once
// Adaptive Huffman code of the LZH stream: 314 symbols (bytes 0..255, match lengths
// 3..60 as 256..313), rebuilt with halved counts when the root reaches 0x8000.
// Encoder and decoder update it identically after every symbol. Any bit sequence
// decodes to some symbol without leaving the tables (each walk ends at a leaf).
#include "analyser/compress/lzh_bits.h"

#include <array>
#include <cstdint>

namespace compressor::lzh_detail {

class LzhHuffman {
public:
    static constexpr int kSymbols = 314;
    static constexpr int kNodes = 2 * kSymbols - 1;  // 627
    static constexpr int kRoot = kNodes - 1;         // 626
    static constexpr uint16_t kMaxFreq = 0x8000;

    LzhHuffman() { StartHuff(); }

    void StartHuff();
    // Writes the code of `symbol`, root side first, then updates the counts. Codes
    // may be longer than 16 bits on a skewed input; all of their bits are written.
    void EncodeChar(int symbol, BitWriter& out);
    int DecodeChar(BitReader& in);
    // Current code length of `symbol`, in bits.
    int CodeLength(int symbol) const;

private:
    void UpdateHuff(int symbol);
    void Reconst();

    std::array<uint16_t, kNodes + 1> m_freq{};          // last entry: 0xFFFF sentinel
    std::array<int16_t, kNodes + kSymbols> m_parent{};  // nodes, then the leaf of each symbol
    std::array<int16_t, kNodes> m_child{};              // first child, or kNodes + symbol
};

}  // namespace compressor::lzh_detail
