// The LZRW1/KH block decoder on any block (read from an exact-size copy, so a read
// past its end is caught), and the coder on the same bytes as input.
#include "analyser/compress/lzrw1kh.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using compressor::TLZR;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TLZR lzr;
    if (size <= TLZR::kMaxBlockLength) {
        std::vector<uint8_t> out(TLZR::kBlockSize);
        const int n = lzr.DecompressBlock(data, out.data(), size);
        if (n != TLZR::kDamaged && (n < 0 || n > static_cast<int>(TLZR::kBlockSize))) std::abort();
    }
    const size_t n = std::min(size, TLZR::kBlockSize);
    const std::vector<uint8_t> in(data, data + n);
    std::vector<uint8_t> block(n + TLZR::kSlack);
    const size_t length = lzr.CompressBlock(in.data(), block.data(), n);
    if (length < 1 || length > n + 1) std::abort();
    block.resize(length);
    std::vector<uint8_t> back(TLZR::kBlockSize);
    if (lzr.DecompressBlock(block.data(), back.data(), length) != static_cast<int>(n)) std::abort();
    back.resize(n);
    if (back != in) std::abort();
    return 0;
}
