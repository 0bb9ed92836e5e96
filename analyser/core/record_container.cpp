#include "analyser/core/record_container.h"

#include "analyser/compress/lzrw1.h"

namespace analyser {

std::vector<uint8_t> encodeRecordContainer(std::span<const uint8_t> record) {
    return compressor::compressBytes(record, compressor::TCompressMode::Good);
}

std::optional<std::vector<uint8_t>> decodeRecordContainer(std::span<const uint8_t> content, std::size_t maxBytes,
                                                          std::size_t recordSize) {
    if (content.size() > maxBytes) return std::nullopt;
    std::vector<uint8_t> decoded;
    try {
        decoded = compressor::decompressBytes(content);
    } catch (const compressor::CompressError&) {
        return std::nullopt;   // not a container, or a damaged one
    }
    // A short record would load zeros as data without a word: refused, never loaded half.
    if (decoded.size() < recordSize) return std::nullopt;
    decoded.resize(recordSize);
    return decoded;
}

}  // namespace analyser
