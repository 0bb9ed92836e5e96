#pragma once
// Whole-file reads and atomic writes of the analyser's data files, with the messages
// the user sees when the system refuses.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace analyser {

// The content of path, or nothing after showing (error) "Cannot open file \"<path>\".
// <reason>" when it cannot be read (missing, a folder, no permission). Reads at most
// maxBytes + 1 bytes, so a caller sees that a file is too large without loading it all.
std::optional<std::vector<uint8_t>> readDataFile(const std::string& path, std::size_t maxBytes);

// Replaces path with content through platform::replaceFile (written beside, then renamed
// over it; an earlier file is unchanged on failure). On failure shows (error) "Cannot
// create file \"<path>\". <reason>", followed, when path existed, by a line saying that
// the previous file is unchanged, and returns false.
bool writeFileAtomically(const std::string& path, std::span<const uint8_t> content);

}  // namespace analyser
