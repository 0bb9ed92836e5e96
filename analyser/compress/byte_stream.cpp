/*
 * Serves reads and writes from one growable byte vector through a single shared position.
 */
#include "analyser/compress/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace compressor {

int64_t MemoryStream::read(uint8_t* buffer, int64_t count) {
    if (count < 0) return -1;
    // A seek may leave the position past the end; the clamp makes such a read return 0 rather than
    // a negative count.
    const int64_t available = std::max<int64_t>(0, size() - m_position);
    const int64_t n = std::min(count, available);
    if (n > 0) std::memcpy(buffer, m_data.data() + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

int64_t MemoryStream::write(const uint8_t* buffer, int64_t count) {
    if (count < 0) return -1;
    if (count == 0) return 0;
    const auto end = static_cast<size_t>(m_position + count);
    // resize zero-fills, so writing 5 bytes at position 15 of a 10-byte stream leaves zeros at
    // 10..14.
    if (end > m_data.size()) m_data.resize(end);
    std::memcpy(m_data.data() + m_position, buffer, static_cast<size_t>(count));
    m_position += count;
    return count;
}

int64_t MemoryStream::seek(int64_t offset, Origin origin) {
    int64_t base = 0;
    if (origin == Origin::Current) base = m_position;
    if (origin == Origin::End) base = size();
    const int64_t target = base + offset;
    if (target < 0) return -1;
    m_position = target;
    return m_position;
}

}  // namespace compressor
