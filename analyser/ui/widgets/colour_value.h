#pragma once
// The analyser's colour values are Windows colours, 0x00BBGGRR.
#include <QColor>
#include <cstdint>

namespace analyser::ui {

inline QColor colourFromValue(uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline uint32_t valueFromColour(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return static_cast<uint32_t>(rgb.red()) | static_cast<uint32_t>(rgb.green()) << 8 |
           static_cast<uint32_t>(rgb.blue()) << 16;
}

}  // namespace analyser::ui
