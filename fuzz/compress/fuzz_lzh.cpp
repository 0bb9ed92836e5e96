// The LZH decoder on any stream: the first two bytes give the size to decode. It
// must stay in its tables, stop between size and size + 59 bytes, or report the
// stream too short. The same bytes as input must also survive a round trip.
#include "analyser/compress/lzh.h"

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

struct Sink {
    std::vector<uint8_t> bytes;
    void operator()(const uint8_t* b, uint16_t n, uint16_t& done) {
        bytes.insert(bytes.end(), b, b + n);
        done = n;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TLZH lzh;
    if (size >= 2) {
        const int64_t want = (data[0] | (data[1] << 8)) & 0x1FFF;  // up to 8 KB, the size of a record
        Source src{data + 2, size - 2};
        Sink sink;
        if (lzh.Decode(want, std::ref(src), std::ref(sink))) {
            if (static_cast<int64_t>(sink.bytes.size()) < want ||
                static_cast<int64_t>(sink.bytes.size()) > want + 59)
                std::abort();
        }
    }
    Source plain{data, size};
    Sink coded;
    if (lzh.Encode(std::ref(plain), std::ref(coded)) != static_cast<int64_t>(size)) std::abort();
    Source codedSrc{coded.bytes.data(), coded.bytes.size()};
    Sink decoded;
    if (!lzh.Decode(static_cast<int64_t>(size), std::ref(codedSrc), std::ref(decoded))) std::abort();
    if (decoded.bytes != std::vector<uint8_t>(data, data + size)) std::abort();
    return 0;
}
