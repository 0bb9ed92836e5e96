#pragma once
// LZH coder: LZSS over a 4096-byte window (binary-tree match finder, matches of
// 3..60 bytes), adaptive Huffman code for literals and match lengths, fixed prefix
// code for the upper six bits of a match position. The stream has no header, no
// length and no end marker; the container stores the original length in front.
//
// Contract:
//   Encode pulls the input one byte at a time through `read` until it delivers 0
//   bytes, pushes the bit stream (last byte zero-padded) one byte at a time through
//   `write`, and returns the number of input bytes consumed. Output is fully
//   reproducible: window bytes no input has filled are zero.
//   Decode pulls the stream one byte at a time and writes decoded bytes until at
//   least `size` bytes are out (at most size + 59: the last match may run past).
//   A size of 0 or less reads and writes nothing. It returns false when the stream
//   ended before the bits it needed (a truncated or damaged body); decoding stops at
//   that symbol. It never indexes outside its tables, whatever the stream holds.
//   The tables (about 40 KB) are owned by one call and released when it returns, also
//   by an exception; an exception thrown by a callback passes through unchanged.
//   Not re-entrant: one Encode or Decode at a time per object.
//   Throws ElzhException "LZH : Cannot get memory for dictionary tables" when the
//   tables cannot be allocated; nothing is read or written then.
#include <cstdint>
#include <functional>

namespace compressor {

class TLZH {
public:
    // Transfers up to `requested` bytes; `actual` receives the count transferred.
    // The coder always asks for exactly one byte. A read delivering anything but one
    // byte is the end of the input.
    using ReadCallback = std::function<void(uint8_t* buffer, uint16_t requested, uint16_t& actual)>;
    using WriteCallback = std::function<void(const uint8_t* buffer, uint16_t requested, uint16_t& actual)>;

    int64_t Encode(const ReadCallback& read, const WriteCallback& write);
    [[nodiscard]] bool Decode(int64_t size, const ReadCallback& read, const WriteCallback& write);
};

}  // namespace compressor
