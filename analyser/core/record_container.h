#pragma once
// The compressed container around one fixed-size record, as the calibration and data
// files hold it. No toolkit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace analyser {

// The record in a Good (LZH) container. Throws compressor::CompressError only when the
// coder cannot get its memory.
std::vector<uint8_t> encodeRecordContainer(std::span<const uint8_t> record);

// The first recordSize bytes that content decodes to, or nothing when content is larger
// than maxBytes, is not a container, is damaged (either coder), or decodes to fewer bytes.
std::optional<std::vector<uint8_t>> decodeRecordContainer(std::span<const uint8_t> content, std::size_t maxBytes,
                                                          std::size_t recordSize);

}  // namespace analyser
