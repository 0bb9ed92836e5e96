// The LZH decoder on any stream: the first three bytes give the size to decode, up to
// 256 KB, so that a stream of real size runs long enough for the tree rebuild. It must stay
// in its tables, stop between size and size + 59 bytes or report the stream too short
// (having read all of it), and read and write nothing for a size of 0. The input's first
// 16 KB must also survive a round trip (more would only slow each run: the coder's match
// search costs far more than the decoder).
#include "analyser/compress/lzh.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using compressor::TLZH;

namespace {

struct Source {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    void operator()(uint8_t* b, uint16_t, uint16_t& n) {
        n = pos < size ? 1 : 0;
        if (n) *b = data[pos++];
    }
};

// The coders hand over one byte a call. A buffer sized ahead takes each with one store:
// a vector's insert per byte spent most of a run in its own traced comparisons.
struct Sink {
    std::vector<uint8_t> bytes;   // the first `size` are the output
    size_t size = 0;
    explicit Sink(size_t expected) : bytes(expected) {}
    void operator()(const uint8_t* b, uint16_t n, uint16_t& done) {
        if (bytes.size() - size < n) bytes.resize(2 * (size + n));
        for (uint16_t i = 0; i < n; ++i) bytes[size + i] = b[i];
        size += n;
        done = n;
    }
    bool holds(const uint8_t* data, size_t n) const { return size == n && std::equal(data, data + n, bytes.data()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TLZH lzh;
    if (size >= 3) {
        const int64_t want = (data[0] | (data[1] << 8) | (data[2] << 16)) & 0x3FFFF;
        Source src{data + 3, size - 3};
        Sink sink(static_cast<size_t>(want) + 60);
        const int64_t out = [&] {
            if (lzh.Decode(want, std::ref(src), std::ref(sink))) {
                if (static_cast<int64_t>(sink.size) < want) std::abort();
            } else if (src.pos != src.size) {
                std::abort();   // "too short" while bytes were left
            }
            return static_cast<int64_t>(sink.size);
        }();
        if (out > want + 59) std::abort();
        if (want == 0 && (out != 0 || src.pos != 0)) std::abort();
    }
    const size_t plainSize = std::min<size_t>(size, 16 * 1024);
    Source plain{data, plainSize};
    Sink coded(plainSize + plainSize / 4 + 64);
    if (lzh.Encode(std::ref(plain), std::ref(coded)) != static_cast<int64_t>(plainSize)) std::abort();
    Source codedSrc{coded.bytes.data(), coded.size};
    Sink decoded(plainSize + 60);
    if (!lzh.Decode(static_cast<int64_t>(plainSize), std::ref(codedSrc), std::ref(decoded))) std::abort();
    if (!decoded.holds(data, plainSize)) std::abort();
    return 0;
}
