#pragma once
// Bit input and output of the LZH stream, most significant bit first.
#include "analyser/compress/lzh.h"

#include <cstdint>

namespace compressor::lzh_detail {

class BitWriter {
public:
    explicit BitWriter(const TLZH::WriteCallback& write) : m_write(write) {}

    void putBit(unsigned bit) {
        m_buffer = (m_buffer << 1) | (bit & 1u);
        if (++m_count == 8) flushByte();
    }
    // Top `count` bits of the low `count` bits of value, count <= 32.
    void putBits(uint32_t value, unsigned count) {
        for (unsigned i = count; i-- > 0;) putBit(value >> i);
    }
    // Pending bits followed by zero bits; nothing when no bit is pending.
    void finish() {
        if (m_count == 0) return;
        m_buffer <<= (8 - m_count);
        m_count = 8;
        flushByte();
    }

private:
    void flushByte() {
        const uint8_t byte = static_cast<uint8_t>(m_buffer);
        uint16_t written = 0;
        m_write(&byte, 1, written);
        m_buffer = 0;
        m_count = 0;
    }

    const TLZH::WriteCallback& m_write;
    uint32_t m_buffer = 0;
    unsigned m_count = 0;
};

// Past the end of the input it supplies zero bits, and keeps count of how many bits
// were taken against how many the input really held.
class BitReader {
public:
    explicit BitReader(const TLZH::ReadCallback& read) : m_read(read) {}

    unsigned getBit() {
        if (m_count == 0) fill();
        --m_count;
        ++m_bitsUsed;
        return (m_buffer >> m_count) & 1u;
    }
    unsigned getByte() {
        unsigned value = 0;
        for (int i = 0; i < 8; ++i) value = (value << 1) | getBit();
        return value;
    }
    // True once more bits were taken than the input delivered.
    bool overrun() const { return m_bitsUsed > m_bytesDelivered * 8; }

private:
    void fill() {
        m_buffer = 0;
        m_count = 8;
        if (m_ended) return;
        uint8_t byte = 0;
        uint16_t got = 0;
        m_read(&byte, 1, got);
        if (got != 1) {
            m_ended = true;
            return;
        }
        m_buffer = byte;
        ++m_bytesDelivered;
    }

    const TLZH::ReadCallback& m_read;
    uint32_t m_buffer = 0;
    unsigned m_count = 0;
    bool m_ended = false;
    uint64_t m_bitsUsed = 0;
    uint64_t m_bytesDelivered = 0;
};

}  // namespace compressor::lzh_detail
