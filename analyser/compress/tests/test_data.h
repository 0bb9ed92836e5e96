#pragma once
// Deterministic inputs shared by the coder tests (the same generators produced the
// reference results cross-checked by a second, independent implementation).
#include <cstdint>
#include <string>
#include <vector>

namespace compressor::test {

using Bytes = std::vector<uint8_t>;

inline Bytes lcgBytes(size_t n, uint32_t seed) {
    Bytes out(n);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

// Words of the trade separated by blanks, cut at n bytes.
inline Bytes lcgText(size_t n, uint32_t seed) {
    static const char* const words[] = {"the",   "sweep",  "antenna", "cable",     "loss",
                                        "phase", "marker", "swr",     "impedance", "frequency"};
    Bytes out;
    while (out.size() < n) {
        seed = seed * 1664525u + 1013904223u;
        const std::string w = std::string(words[(seed >> 24) % 10]) + " ";
        out.insert(out.end(), w.begin(), w.end());
    }
    out.resize(n);
    return out;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace compressor::test
