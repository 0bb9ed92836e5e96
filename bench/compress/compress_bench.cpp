// Both coders of the container against zlib (levels 1 and 9) on the same data:
// the analyser's two records and 1 MB of text and of random bytes. Counters:
// bytes/s of input (compression) or output (expansion), and the ratio of coded to
// original size, so speed and size stand side by side per coder.
#include "analyser/compress/lzrw1.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

// Linear congruential step modulo 2^32 that updates the caller's seed. Its low bits repeat quickly
// (the lowest just alternates), so callers shift down the high bits. Fixed seeds give the same
// data on each run.
uint32_t next(uint32_t& seed) { return seed = seed * 1664525u + 1013904223u; }

// Stores the low 16 bits of v, low byte first; negative values come out in two's complement, so -1
// becomes FF FF.
void put16(Bytes& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Calibration: magic, flags, 2 x 1000 corrections (344 - a slowly varying raw word).
Bytes calibrationRecord() {
    // The two tables fill the record to its end: k = 1..1000 puts the first at bytes 8 to 2007 and
    // the second at 2008 to 4007. Changing the count means changing the size and both offsets.
    Bytes r(4008, 0);
    const uint8_t magic[] = {0xE8, 0x2A, 0xCB, 0x01};
    std::memcpy(r.data(), magic, 4);
    r[4] = r[5] = 1;
    uint32_t seed = 1;
    for (int k = 1; k <= 1000; ++k) {
        const double x = k / 1000.0;
        // The top two bits of the generator add noise of 0 to 3, so neighbouring words differ
        // slightly instead of forming a smooth curve.
        put16(r, 6 + 2 * k, 344 - static_cast<int>(300 + 30 * std::sin(6 * x) + (next(seed) >> 30)));
        // These corrections are negative, between -176 and -239, so their high byte is always FF.
        put16(r, 2006 + 2 * k, 344 - static_cast<int>(520 + 60 * x + (next(seed) >> 30)));
    }
    return r;
}

// Sweep of 1000 intervals over an antenna resonance: header, then raw phase and
// magnitude words (10 bits) and the resampled calibration.
Bytes sweepRecord() {
    // Four columns of 1001 words, 2002 bytes each, start at 32, 2034, 4036 and 6038 and end
    // exactly at byte 8040.
    Bytes r(8040, 0);
    const uint8_t magic[] = {0xE8, 0x2A, 0xCB, 0x01};
    std::memcpy(r.data(), magic, 4);
    const uint32_t start = 1000000, end = 30000000;
    std::memcpy(&r[4], &start, 4);
    std::memcpy(&r[8], &end, 4);
    put16(r, 12, 1000);
    put16(r, 16, 250);
    put16(r, 18, -1);
    r[20] = r[22] = 1;
    uint32_t seed = 2;
    for (int j = 0; j <= 1000; ++j) {
        // The resonance lies at j = 600, where x is 0 and dip is 1: the phase word is 512 and the
        // magnitude word 200, each plus noise of 0 to 7.
        const double x = (j - 600) / 60.0;
        const double dip = 1.0 / (1.0 + x * x);
        put16(r, 32 + 2 * j, static_cast<int>(512 + 400 * std::atan(x) / 1.6 + (next(seed) >> 29)));
        put16(r, 2034 + 2 * j, static_cast<int>(700 - 500 * dip + (next(seed) >> 29)));
        put16(r, 4036 + 2 * j, 344 - static_cast<int>(300 + 20 * std::sin(j / 150.0)));
        put16(r, 6038 + 2 * j, 0);
    }
    return r;
}

// Joins words picked by the generator until at least n bytes are there, then cuts to n, which may
// split the last word. The modulus 18 must equal the number of words in the table.
Bytes text(size_t n) {
    static const char* const words[] = {"the ",   "sweep ",  "antenna ",    "cable ",     "loss ",
                                        "phase ", "marker ", "SWR ",        "impedance ", "frequency ",
                                        "of ",    "and ",    "resonance\n", "dipole ",    "47.5 ",
                                        "MHz ",   "ohm ",    "at "};
    Bytes out;
    uint32_t seed = 3;
    while (out.size() < n) {
        const char* w = words[(next(seed) >> 16) % 18];
        out.insert(out.end(), w, w + std::strlen(w));
    }
    out.resize(n);
    return out;
}

// Takes the top byte of each generator step, giving the coders input with next to no repetition to
// exploit.
Bytes random(size_t n) {
    Bytes out(n);
    uint32_t seed = 4;
    for (auto& b : out) b = static_cast<uint8_t>(next(seed) >> 24);
    return out;
}

// All four sets are built once, on the first call, and shared afterwards. The benchmarks call this
// before their timed loop, so building is not measured. The order must match DataNames, and index
// must be 0 to 3.
const Bytes& dataSet(int index) {
    static const Bytes sets[] = {calibrationRecord(), sweepRecord(), text(1 << 20), random(1 << 20)};
    return sets[index];
}
const char* const DataNames[] = {"calibration4008", "sweep8040", "text1M", "random1M"};

// The values index CoderNames, so both lists must keep the same order.
enum Coder { Lzh, Lzrw, Zlib1, Zlib9 };
const char* const CoderNames[] = {"LZH", "LZRW1KH", "zlib1", "zlib9"};

Bytes pack(Coder coder, const Bytes& in) {
    if (coder == Lzh) return compressor::compressBytes(in, compressor::TCompressMode::Good);
    if (coder == Lzrw) return compressor::compressBytes(in, compressor::TCompressMode::Fast);
    // compressBound gives the worst-case size, so compress2 cannot run out of room even on random
    // bytes. size goes in as the capacity and comes back as the length written, to which the
    // buffer is then cut.
    uLongf size = compressBound(in.size());
    Bytes out(size);
    if (compress2(out.data(), &size, in.data(), in.size(), coder == Zlib1 ? 1 : 9) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    out.resize(size);
    return out;
}

// A zlib stream does not state its expanded length, so the caller supplies originalSize for the
// buffer; the container's decoder needs only the packed bytes.
Bytes unpack(Coder coder, const Bytes& packed, size_t originalSize) {
    if (coder == Lzh || coder == Lzrw) return compressor::decompressBytes(packed);
    Bytes out(originalSize);
    uLongf size = originalSize;
    if (uncompress(out.data(), &size, packed.data(), packed.size()) != Z_OK)
        throw std::runtime_error("zlib uncompress failed");
    return out;
}

// Both directions count the uncompressed size, which makes their bytes/s comparable. A ratio below
// 1 means the data shrank: 4008 bytes coded to 1002 give 0.25.
void setCounters(benchmark::State& state, const Bytes& in, const Bytes& packed) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(in.size());
}

// The time includes allocating the output, for every coder alike. The result of the last iteration
// outlives the loop to supply the ratio.
void BM_Compress(benchmark::State& state, Coder coder, int set) {
    const Bytes& in = dataSet(set);
    Bytes packed;
    for (auto _ : state) {
        packed = pack(coder, in);
        benchmark::DoNotOptimize(packed.data());
    }
    setCounters(state, in, packed);
}

void BM_Decompress(benchmark::State& state, Coder coder, int set) {
    const Bytes& in = dataSet(set);
    // Packed once outside the timed loop, so only expansion is measured.
    const Bytes packed = pack(coder, in);
    for (auto _ : state) {
        const Bytes out = unpack(coder, packed, in.size());
        benchmark::DoNotOptimize(out.data());
    }
    setCounters(state, in, packed);
}

// Registers 32 benchmarks, two directions for each pair of data set and coder, with names such as
// compress/text1M/zlib9 that a command-line filter can select.
void registerAll() {
    for (int d = 0; d < 4; ++d) {
        for (Coder c : {Lzh, Lzrw, Zlib1, Zlib9}) {
            const std::string suffix = std::string("/") + DataNames[d] + "/" + CoderNames[c];
            benchmark::RegisterBenchmark(("compress" + suffix).c_str(), BM_Compress, c, d);
            benchmark::RegisterBenchmark(("decompress" + suffix).c_str(), BM_Decompress, c, d);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before RunSpecifiedBenchmarks, which runs only what is registered by then.
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
