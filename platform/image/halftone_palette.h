#pragma once
// The fixed 256-colour halftone palette the analyser's graph bitmaps are drawn through.
// Layout: entries 0-9 and 246-255 are the twenty static system colours, 10-225 the
// 6 x 6 x 6 colour cube (channel levels 0, 51, 102, 153, 204, 255; red slowest, blue
// fastest), 226-245 twenty greys between the cube's grey levels.
#include <array>
#include <cstdint>

class QImage;

namespace platform::image {

struct PaletteColour {
    uint8_t r, g, b;
    bool operator==(const PaletteColour&) const = default;
};

const std::array<PaletteColour, 256>& halftonePalette();

// Index of the palette entry closest to (r, g, b) in squared RGB distance; the lowest
// index wins a tie, so an exact colour always maps to its first occurrence.
uint8_t nearestHalftoneIndex(uint8_t r, uint8_t g, uint8_t b);

// A Windows colour value (0x00BBGGRR; the top byte is ignored) as the palette draws it,
// returned as 0xFFRRGGBB (Qt's QRgb layout).
uint32_t halftoneRgbOfWindowsColour(uint32_t windowsColour);

// 8-bit indexed copy of an RGB image with the halftone palette as its colour table.
// Pixels already in the palette keep their exact colour; others take the nearest entry.
// A null image gives a null image.
QImage toHalftoneIndexed8(const QImage& image);

}  // namespace platform::image
