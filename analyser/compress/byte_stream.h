#pragma once
// The byte streams the container reads and writes in its stream form. The caller
// owns every stream; the container only reads, writes and seeks it during a call.
// Sizes and positions are in bytes; a failing operation returns -1.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace compressor {

class ByteStream {
public:
    enum class Origin { Beginning, Current, End };
    virtual ~ByteStream() = default;
    // Bytes transferred (0 at the end for read), or -1 on failure.
    virtual int64_t read(uint8_t* buffer, int64_t count) = 0;
    virtual int64_t write(const uint8_t* buffer, int64_t count) = 0;
    // New position, or -1 when the stream cannot move there.
    virtual int64_t seek(int64_t offset, Origin origin) = 0;
    // Whole size in bytes, or -1 when unknown.
    virtual int64_t size() = 0;
};

// Growable in-memory stream that owns its bytes; writes past the end extend it
// (a gap left by a seek past the end reads as zeros); reading at the end gives 0.
class MemoryStream final : public ByteStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::span<const uint8_t> bytes) : m_data(bytes.begin(), bytes.end()) {}

    int64_t read(uint8_t* buffer, int64_t count) override;
    int64_t write(const uint8_t* buffer, int64_t count) override;
    int64_t seek(int64_t offset, Origin origin) override;
    int64_t size() override { return static_cast<int64_t>(m_data.size()); }

    const std::vector<uint8_t>& bytes() const { return m_data; }
    std::vector<uint8_t> takeBytes() {
        m_position = 0;
        return std::move(m_data);
    }
    int64_t position() const { return m_position; }

private:
    std::vector<uint8_t> m_data;
    int64_t m_position = 0;
};

}  // namespace compressor
