#pragma once
// Compressed container of the analyser's calibration and sweep files.
//
// Layout, little-endian:
//   0  4  magic "!HZL" (LZH body) or "WRZL" (LZRW1/KH body)
//   4  4  original size, signed 32 bits
//   8  .. body: the LZH bit stream of all input bytes; or pieces of (16-bit length
//         L, 1..32769, then one LZRW1/KH block of L bytes) coding 32768 input bytes
//         each, the last piece fewer (0..32767), so a size that is a multiple of
//         32768 ends with the empty piece 01 00 80.
//
// Contract of Tlzrw1:
//   Compress codes the whole input into a new container and returns the bytes
//   written, header included. Decompress decodes a container of either kind and
//   returns the bytes written; Advise picks Good or Fast for the current input.
//   Stream form (UseStream true): InputStream and OutputStream belong to the caller
//   and must stay alive during the call; the input is read from its current position
//   to its end, and the header states the number of bytes coded from there; output
//   is written at the output's current position; neither stream is repositioned
//   afterwards, except that Advise puts the input back where it was.
//   File form: InputFile is read; OutputFile is replaced atomically (written beside
//   it, then renamed), so a failure leaves an earlier OutputFile untouched and no
//   partial file behind.
//   Every failure throws ELzrw1Exception (or its ELzrw1Damaged) with the user's text;
//   nothing is swallowed. In the stream form the output stream may then hold a
//   partial result, which the caller discards.
//   Damaged input is never trusted: an original size below 0 or above
//   kMaxOriginalSize, an LZH body shorter than the bits it decodes, an LZRW1/KH block
//   length above 32769 and a damaged block throw ELzrw1Damaged; a body decoding to
//   another size than stated throws the size-mismatch error. Output never exceeds
//   the stated size, and no read or write leaves a buffer.
//   Not re-entrant: one operation at a time per object.
#include "analyser/compress/byte_stream.h"
#include "analyser/compress/compress_errors.h"
#include "analyser/compress/lzh.h"
#include "analyser/compress/lzrw1kh.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace compressor {

enum class TCompressMode { Good, Fast, Auto };

class Tlzrw1 {
public:
    // Largest original size a container may state: far above the analyser's records
    // (4008 and 8040 bytes), low enough that a forged header cannot exhaust memory.
    static constexpr int32_t kMaxOriginalSize = 64 * 1024 * 1024;
    static constexpr std::size_t kPieceSize = TLZR::kBlockSize;

    Tlzrw1();  // throws ELzrw1KHCompressor when the block coder has no hash table
    ~Tlzrw1();
    Tlzrw1(const Tlzrw1&) = delete;
    Tlzrw1& operator=(const Tlzrw1&) = delete;

    bool UseStream = false;
    std::string InputFile;
    std::string OutputFile;
    ByteStream* InputStream = nullptr;
    ByteStream* OutputStream = nullptr;
    TCompressMode CompressMode = TCompressMode::Good;
    int Threshold = 40;   // percent: Advise picks Fast below it
    std::string Caption;  // Advise's last verdict

    int32_t Compress();
    int32_t Decompress();
    // Inputs under 98304 bytes: Good, and CompressMode becomes Good. Larger inputs:
    // two 32 KB samples at (size/3) and (2*size/3), rounded down to 32768, are block
    // coded; Fast when they shrink below Threshold percent.
    TCompressMode Advise();

private:
    std::unique_ptr<TLZH> m_lzh;
    std::unique_ptr<TLZR> m_lzr;
};

// In-memory forms for records: the whole container in, the whole record out.
// Both throw as Tlzrw1 does.
std::vector<uint8_t> compressBytes(std::span<const uint8_t> input, TCompressMode mode = TCompressMode::Good);
std::vector<uint8_t> decompressBytes(std::span<const uint8_t> container);

}  // namespace compressor
