/*
 * Builds a 256-entry colour table and reduces arbitrary colours to it by searching the table for
 * the nearest entry. Single colours and whole images go through the same search, so a given RGB
 * value lands on the same entry by either route. The image conversion stores table positions as
 * pixel bytes, so reordering the table changes the bytes of the images made from it.
 */
#include "platform/image/halftone_palette.h"

#include <QImage>
#include <unordered_map>

namespace platform::image {
namespace {

std::array<PaletteColour, 256> buildPalette() {
    std::array<PaletteColour, 256> p{};
    const PaletteColour firstStatic[10] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    const PaletteColour lastStatic[10] = {
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 10; ++i) {
        p[i] = firstStatic[i];
        p[246 + i] = lastStatic[i];
    }
    // k runs on through both loops: the cube fills 10 + 216 entries up to 225, the greys 226 to
    // 245, ending just before the static colours at 246.
    int k = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[k++] = {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)};
    // Greys at 255 * j / 21, none of which falls on a cube level.
    for (int j = 1; j <= 20; ++j) {
        // Adding 10, about half of 21, rounds to nearest: j = 1 gives 265 / 21 = 12, j = 20 gives
        // 5110 / 21 = 243.
        const auto v = uint8_t((255 * j + 10) / 21);
        p[k++] = {v, v, v};
    }
    return p;
}

}  // namespace

const std::array<PaletteColour, 256>& halftonePalette() {
    // Built on the first call; the returned reference stays valid for later callers.
    static const std::array<PaletteColour, 256> palette = buildPalette();
    return palette;
}

uint8_t nearestHalftoneIndex(uint8_t r, uint8_t g, uint8_t b) {
    const auto& p = halftonePalette();
    int best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so entry 0 replaces it at once.
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = int(p[i].r) - r, dg = int(p[i].g) - g, db = int(p[i].b) - b;
        const int d = dr * dr + dg * dg + db * db;
        // Strictly less keeps the earlier entry: pure red is both 190 in the cube and 249 among
        // the statics, and gives 190.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return uint8_t(best);
}

uint32_t halftoneRgbOfWindowsColour(uint32_t windowsColour) {
    const auto& c = halftonePalette()[nearestHalftoneIndex(
        uint8_t(windowsColour), uint8_t(windowsColour >> 8), uint8_t(windowsColour >> 16))];
    return qRgb(c.r, c.g, c.b);
}

QImage toHalftoneIndexed8(const QImage& image) {
    if (image.isNull()) return {};
    // Both formats store a pixel as one 32-bit QRgb, which the scan line cast below relies on.
    const QImage rgb = image.format() == QImage::Format_RGB32 ||
                               image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    table.reserve(256);
    for (const auto& c : halftonePalette()) table.append(qRgb(c.r, c.g, c.b));
    out.setColorTable(table);

    // A graph holds a dozen colours: remember each one's index after the first look-up.
    std::unordered_map<QRgb, uint8_t> known;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // Forcing the top byte drops alpha, so pixels that differ only there share one map
            // entry.
            const QRgb px = src[x] | 0xFF000000u;
            auto it = known.find(px);
            if (it == known.end())
                it = known.emplace(px, nearestHalftoneIndex(uint8_t(qRed(px)), uint8_t(qGreen(px)),
                                                            uint8_t(qBlue(px))))
                         .first;
            dst[x] = it->second;
        }
    }
    return out;
}

}  // namespace platform::image
