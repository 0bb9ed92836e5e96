#pragma once
// Drawing state of one graph pass on its bitmap, with the rules the graph's layout was
// made for:
//  - rectangle(x1, y1, x2, y2) fills with the brush and outlines with the pen; the right
//    and bottom edges are exclusive (the outline covers x1..x2-1, y1..y2-1);
//  - a line from (x1, y1) to (x2, y2) leaves out its end point; a polyline leaves out
//    only its last point;
//  - text is drawn opaque at (x, y) = top left of its cell, the cell filled with the brush;
//  - dashed lines have their gaps painted in the brush colour;
//  - a pen wider than 1 is round, centred on the pixel, and keeps both ends.
// One-pixel lines are set pixel by pixel (each pixel of the line's major axis from the
// start up to, not including, the end; the minor coordinate rounded half away from zero),
// so vertices land exactly where the layout computes them. Nothing is antialiased, and every colour goes through the halftone palette, so every
// pixel of the bitmap is a palette colour.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

namespace analyser {

class GraphCanvas {
public:
    enum class PenStyle { Solid, DashDot };

    // Paints on `image` (Format_RGB32); the image must outlive the canvas.
    explicit GraphCanvas(QImage& image);
    GraphCanvas(const GraphCanvas&) = delete;
    GraphCanvas& operator=(const GraphCanvas&) = delete;

    // A Windows colour value (0x00BBGGRR) as the palette draws it.
    static QRgb paletteColour(uint32_t windowsColour);

    void setPen(QRgb colour);
    void setPenWidth(int pixels);
    void setPenStyle(PenStyle style);
    void setBrush(QRgb colour);
    void setFontColour(QRgb colour);
    // Font whose cell (ascent + descent) is at most `pixels` high.
    void setFontCellHeight(int pixels);
    // The one font of every small text of the graph (scales, legend, labels): the graph
    // was laid out for 6-pixel and 6-point requests, which the old system met with its
    // smallest legible screen font. Capitals about 7 pixels high; the widest legend
    // entries still end before the next one starts.
    void setSmallTextFont();
    static constexpr int kSmallTextPixelSize = 10;

    void rectangle(int x1, int y1, int x2, int y2);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    // Points must lie within +-32767 (the caller pins far-off values).
    void polyline(const QPoint* points, int count);
    void textOut(int x, int y, const QString& text);
    // textOut for a text that must end within `room` pixels: one wider than that is
    // condensed horizontally to exactly `room`; one that fits draws as textOut.
    void textOutWithin(int x, int y, const QString& text, int room);
    // Width and height of the cell textOut fills for `text` in the current font.
    QSize textCell(const QString& text) const;

private:
    void applyPen();
    void setFontPixelSize(int pixelSize);
    void thinLine(QPoint from, QPoint to);
    void drawTextCell(int x, int y, const QString& text, int naturalWidth, int cellWidth);
    // The ink of `text` condensed to `cellWidth`, white on black, one cell high.
    const QImage& condensedMask(const QString& text, int naturalWidth, int cellWidth) const;

    uchar* m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;

    QImage& m_image;
    QPainter m_painter;
    int m_width = 0;
    int m_height = 0;
    QRgb m_pen = qRgb(0, 0, 0);
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    QRgb m_brush = qRgb(255, 255, 255);
    QRgb m_fontColour = qRgb(0, 0, 0);
    QFont m_font;
    std::optional<QFontMetrics> m_metrics;
    QPoint m_position;
};

}  // namespace analyser
