#pragma once
// What every fuzz target may share: a promise check that names its place, and a reader
// of the input from its front.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// A broken promise names its line in the log, then aborts.
inline void require(bool promise, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (promise) return;
    std::fprintf(stderr, "broken promise at %s:%d\n", file, line);
    std::abort();
}

// Reads the input from the front; past its end every byte reads as 0.
class InputReader {
public:
    InputReader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }
    // A field of 1 to 4 bytes, low byte first.
    uint32_t take(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) v |= uint32_t(byte()) << (8 * i);
        return v;
    }
    // The next n bytes, fewer at the input's end.
    std::string bytes(std::size_t n) {
        n = std::min(n, m_size - std::min(m_pos, m_size));
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace fuzzsupport
