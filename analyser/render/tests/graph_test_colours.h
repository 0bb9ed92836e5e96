#pragma once
// Colours and pixel counting shared by the graph tests.
#include <QImage>
#include <QRect>
#include <cstdint>

#include "analyser/core/variables.h"

namespace analyser::test {

// Twelve distinct palette colours (0x00BBGGRR), so every pixel names its item.
inline constexpr uint32_t kTestColours[ColorItemCount] = {
    0x0000FF,  // Swr red
    0x008000,  // Z green
    0xFF0000,  // RL blue
    0xFF00FF,  // Phase fuchsia
    0x808080,  // Rs grey
    0x808000,  // Xs teal
    0xFFFFFF,  // Bottom white
    0x000000,  // Frame black
    0x00FFFF,  // Ohms yellow
    0x000080,  // M1 maroon
    0x800080,  // M2 purple
    0x00FF00,  // Swr Mini lime
};

inline QRgb rgb(uint32_t windows) { return qRgb(windows & 0xFF, (windows >> 8) & 0xFF, (windows >> 16) & 0xFF); }
inline QRgb rgbOf(ColorItem item) { return rgb(kTestColours[item]); }

inline void useTestColours(Variables& v) {
    for (int item = 0; item < ColorItemCount; ++item)
        for (int t = 0; t < ColorTargetCount; ++t) v.Colors[item][t] = kTestColours[item];
}

inline int countInRect(const QImage& img, QRect r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) == colour;
    return n;
}

}  // namespace analyser::test
