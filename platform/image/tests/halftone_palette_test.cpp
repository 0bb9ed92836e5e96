/*
 * Checks the palette layout, the mapping of packed colour values and the conversion of a small
 * image. Most expected colours and positions are written out as literals, so a shifted table or
 * swapped channels show up as failures.
 */
#include "platform/image/halftone_palette.h"

#include <QImage>
#include <gtest/gtest.h>
#include <set>

using namespace platform::image;

TEST(HalftonePalette, HoldsStaticColoursCubeAndDistinctGreys) {
    const auto& p = halftonePalette();
    EXPECT_EQ(p[0], (PaletteColour{0, 0, 0}));
    EXPECT_EQ(p[7], (PaletteColour{192, 192, 192}));
    EXPECT_EQ(p[248], (PaletteColour{128, 128, 128}));
    EXPECT_EQ(p[255], (PaletteColour{255, 255, 255}));
    // Red level 5, green level 2, blue level 1: entry 203.
    EXPECT_EQ(p[10 + 5 * 36 + 2 * 6 + 1], (PaletteColour{255, 102, 51}));
    std::set<int> greys;
    for (int i = 226; i < 246; ++i) {
        EXPECT_EQ(p[i].r, p[i].g);
        EXPECT_EQ(p[i].g, p[i].b);
        // Cube levels are multiples of 51, so a remainder shows that the grey is not a cube
        // colour.
        EXPECT_NE(p[i].r % 51, 0) << i;
        greys.insert(p[i].r);
    }
    // The set merges duplicates, so 20 members means 20 different greys.
    EXPECT_EQ(greys.size(), 20u);
}

TEST(HalftonePalette, WindowsColoursMapToNearestEntry) {
    struct Case { uint32_t windows; QRgb expected; };
    // In the last case blue 30 is 21 away from level 51 but 30 away from 0, so it goes up to 51.
    const Case cases[] = {
        {0x0000FF, qRgb(255, 0, 0)},       // red: BBGGRR order
        {0x008000, qRgb(0, 128, 0)},       // green, a static colour
        {0xFF0000, qRgb(0, 0, 255)},       // blue
        {0xFF00FF, qRgb(255, 0, 255)},     // fuchsia
        {0x808080, qRgb(128, 128, 128)},   // grey
        {0x808000, qRgb(0, 128, 128)},     // teal
        {0x00FF00, qRgb(0, 255, 0)},       // lime
        {0xFFFFFF, qRgb(255, 255, 255)},
        {0x000000, qRgb(0, 0, 0)},
        {0xAA000001, qRgb(0, 0, 0)},       // top byte ignored; (1,0,0) rounds to black
        {0x1E2FC8, qRgb(204, 51, 51)},     // (200, 47, 30) off-palette: nearest cube colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(halftoneRgbOfWindowsColour(c.windows), c.expected) << std::hex << c.windows;
}

TEST(HalftonePalette, IndexedCopyKeepsPaletteColoursExact) {
    QImage img(5, 3, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    img.setPixel(0, 0, qRgb(0, 128, 128));
    img.setPixel(4, 2, qRgb(255, 0, 0));
    img.setPixel(2, 1, qRgb(201, 49, 52));  // off palette
    const QImage ix = toHalftoneIndexed8(img);
    ASSERT_EQ(ix.format(), QImage::Format_Indexed8);
    EXPECT_EQ(ix.colorCount(), 256);
    // 128 is not a cube level, so teal occurs just once, as static entry 6.
    EXPECT_EQ(ix.pixelIndex(0, 0), 6);
    EXPECT_EQ(ix.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(ix.pixel(4, 2), qRgb(255, 0, 0));
    // (201, 49, 52) is off by 3, 2 and 1, a squared distance of 14.
    EXPECT_EQ(ix.pixel(2, 1), qRgb(204, 51, 51));
    EXPECT_TRUE(toHalftoneIndexed8(QImage()).isNull());
}
