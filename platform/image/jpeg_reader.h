#pragma once
// JPEG pictures of the windows, decoded with libjpeg.
//
// Baseline and progressive, colour (YCbCr, RGB) and greyscale. Refused, with a reason
// and a null image: anything libjpeg reports as an error or a warning (a cut or damaged
// file included: it is never shown half grey), CMYK and other colour spaces, pictures
// above kMaxJpegPixels, and files above kMaxJpegFileBytes.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform::image {

inline constexpr std::size_t kMaxJpegPixels = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxJpegFileBytes = 32 * 1024 * 1024;

struct JpegResult {
    QImage image;        // Format_RGB32; null on failure
    std::string error;   // why it was refused; empty on success
};

JpegResult readJpeg(std::span<const uint8_t> bytes);
JpegResult readJpegFile(const std::string& path);

}  // namespace platform::image
