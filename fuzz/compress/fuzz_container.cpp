// Any byte string as a container: it is rejected with a compressor error, or it
// decodes to exactly the size its header states, and that output survives a round
// trip through the same coder.
#include "analyser/compress/lzrw1.h"

#include <cstdlib>
#include <cstring>

using namespace compressor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    try {
        out = decompressBytes({data, size});
    } catch (const CompressError&) {
        return 0;
    }
    uint32_t stated = 0;
    std::memcpy(&stated, data + 4, 4);
    if (out.size() != stated) std::abort();
    if (out.size() > 64 * 1024) return 0;  // keeps each run fast
    const TCompressMode mode = std::memcmp(data, "WRZL", 4) == 0 ? TCompressMode::Fast : TCompressMode::Good;
    if (decompressBytes(compressBytes(out, mode)) != out) std::abort();
    return 0;
}
