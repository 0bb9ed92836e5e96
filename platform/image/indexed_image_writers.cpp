/*
 * Serialises an indexed image into a complete BMP or PNG held in memory. Both encoders first turn
 * away unsuitable images, then take colours from the same padded palette look-up and copy the
 * pixel indices unchanged, so no colour matching happens here. The BMP is appended in file order
 * with its sizes worked out beforehand, while the PNG collects the data of its chunks first,
 * because a chunk's length goes ahead of its data and the checksum after it.
 */
#include "platform/image/indexed_image_writers.h"

#include <QImage>
#include <cstring>
#include <string_view>
#include <zlib.h>

namespace platform::image {

namespace {

bool usable(const QImage& image) { return !image.isNull() && image.format() == QImage::Format_Indexed8; }

// Shifting the bytes out fixes their order whatever the host's is; the upper 16 bits of v are
// dropped.
void putLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

QRgb paletteEntry(const QImage& image, int i) { return i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0); }

// One PNG chunk: length, type, data, CRC of type and data.
void putChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    putBe32(out, uint32_t(data.size()));
    // The checksum starts here, after the length, which PNG leaves out of it.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, uInt(out.size() - typeAt));
    putBe32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> encodeBmp8(const QImage& image) {
    if (!usable(image)) return {};
    const auto width = uint32_t(image.width());
    const auto height = uint32_t(image.height());
    // Rounds up to a multiple of 4: 13 becomes 16, 1024 stays.
    const uint32_t stride = (width + 3) & ~3u;
    const uint32_t pixelBytes = stride * height;

    std::vector<uint8_t> out;
    out.reserve(kBmpPixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    putLe32(out, kBmpPixelOffset + pixelBytes);
    putLe32(out, 0);
    putLe32(out, kBmpPixelOffset);

    putLe32(out, 40);
    putLe32(out, width);
    putLe32(out, height);
    putLe16(out, 1);
    putLe16(out, 8);
    putLe32(out, 0);   // BI_RGB
    putLe32(out, pixelBytes);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, kPaletteEntries);
    putLe32(out, 0);

    for (int i = 0; i < kPaletteEntries; ++i) {
        const QRgb c = paletteEntry(image, i);
        out.insert(out.end(), {uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c)), 0});
    }
    // y must be signed, since the loop ends when it drops to -1.
    for (int y = int(height) - 1; y >= 0; --y) {
        const uchar* row = image.constScanLine(y);
        // Copies width bytes rather than QImage's own line length, so the padding is the zeros
        // added next, 0 to 3 of them.
        out.insert(out.end(), row, row + width);
        out.insert(out.end(), stride - width, 0);
    }
    return out;
}

std::vector<uint8_t> encodePng8(const QImage& image) {
    if (!usable(image)) return {};
    const auto width = uint32_t(image.width());
    const auto height = uint32_t(image.height());

    std::vector<uint8_t> rows;
    rows.reserve(std::size_t(width + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        rows.push_back(0);   // filter: none
        const uchar* row = image.constScanLine(int(y));
        rows.insert(rows.end(), row, row + width);
    }
    // packedSize goes into compress2 as the room available and comes back as the bytes used, hence
    // the resize afterwards. Without it the IDAT chunk would carry unused bytes.
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    putBe32(header, width);
    putBe32(header, height);
    // With the two 4-byte sizes this makes the 13 bytes of IHDR.
    header.insert(header.end(), {8, 3, 0, 0, 0});   // depth, palette, deflate, no filter set, no interlace
    std::vector<uint8_t> palette;
    for (int i = 0; i < kPaletteEntries; ++i) {
        const QRgb c = paletteEntry(image, i);
        palette.insert(palette.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
    }

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The order matters: IHDR comes first, the palette must precede the pixel data, and IEND
    // closes the file.
    putChunk(out, "IHDR", header);
    putChunk(out, "PLTE", palette);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace platform::image
