#pragma once
// Files of an 8-bit palette image (QImage::Format_Indexed8, at most 256 colours): the
// Windows BMP and the PNG the analyser saves its graph as. Both always carry a 256-entry
// palette (entries past the image's colour table are black), so every index is valid.
//
// BMP: 14-byte file header ("BM", file size, 0, pixel offset 1078), 40-byte info header
// (width, positive height: rows bottom-up, 1 plane, 8 bits per pixel, no compression,
// pixel bytes, 0 and 0 pixels per metre, 256 colours used, 0 important), the palette as
// 256 x (blue, green, red, 0), then the rows, each padded to a multiple of 4 bytes.
// 1024 x 768 gives 787,510 bytes.
//
// PNG: signature, IHDR (bit depth 8, colour type 3: palette), PLTE (256 x red, green,
// blue), one IDAT (zlib stream of the rows, each after filter byte 0), IEND.
//
// Both return an empty vector for an image that is null or not Format_Indexed8 (and the
// PNG writer also when zlib finds no memory).
#include <cstdint>
#include <vector>

class QImage;

namespace platform::image {

inline constexpr int kPaletteEntries = 256;
inline constexpr uint32_t kBmpPixelOffset = 14 + 40 + 4 * kPaletteEntries;   // 1078

std::vector<uint8_t> encodeBmp8(const QImage& indexed8);
std::vector<uint8_t> encodePng8(const QImage& indexed8);

}  // namespace platform::image
