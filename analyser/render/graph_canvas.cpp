/*
 * Draws lines, rectangles and text on an RGB32 image by two routes that share the same pixels.
 * One-pixel lines and condensed text are written straight into the image memory, while wide lines,
 * fills and ordinary text go through a QPainter open on the same image. The setters keep the
 * canvas's own pen, brush and font in step with the painter's, because both routes need them.
 * lineTo and polyline choose the route by pen width and leave the current position at their last
 * point.
 */
#include "analyser/render/graph_canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "platform/image/halftone_palette.h"

namespace analyser {
namespace {

// Coordinates far outside any bitmap are brought inside this range before they reach the
// rasteriser, whose fixed-point arithmetic would overflow on values like 1e9.
constexpr int kCoordinateLimit = 32767;

QPoint limited(int x, int y) {
    return {std::clamp(x, -kCoordinateLimit, kCoordinateLimit),
            std::clamp(y, -kCoordinateLimit, kCoordinateLimit)};
}

QFont baseFont() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Largest pixel size whose cell fits `cellHeight`; the same few heights recur on every
// pass, so each is measured once.
int pixelSizeForCell(int cellHeight) {
    static std::map<int, int> known;
    if (auto it = known.find(cellHeight); it != known.end()) return it->second;
    QFont f = baseFont();
    int size = std::max(cellHeight, 1);
    // Searches downwards from the cell height, since a font's ascent plus descent usually exceeds
    // its pixel size. Size 1 ends the search unmeasured, so a height of 0 or less also yields a
    // usable size.
    for (; size > 1; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).height() <= cellHeight) break;
    }
    known.emplace(cellHeight, size);
    return size;
}

}  // namespace

GraphCanvas::GraphCanvas(QImage& image)
    : m_image(image), m_painter(&image), m_width(image.width()), m_height(image.height()), m_font(baseFont()) {
    Q_ASSERT(image.format() == QImage::Format_RGB32);
    // Taken once, so direct writes reach the memory the painter works on; the image must not be
    // reallocated while the canvas lives.
    m_bits = image.bits();
    m_bytesPerLine = image.bytesPerLine();
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                 QPainter::SmoothPixmapTransform,
                             false);
    // In opaque mode QPainter fills the gaps of a dashed wide pen with the background colour, as
    // thinLine does with the brush.
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    m_painter.setBackground(QColor(m_brush));
    setSmallTextFont();
    applyPen();
}

QRgb GraphCanvas::paletteColour(uint32_t windowsColour) {
    return platform::image::halftoneRgbOfWindowsColour(windowsColour);
}

void GraphCanvas::setPen(QRgb colour) {
    m_pen = colour;
    applyPen();
}

void GraphCanvas::setPenWidth(int pixels) {
    m_penWidth = std::max(pixels, 1);
    applyPen();
}

void GraphCanvas::setPenStyle(PenStyle style) {
    m_penStyle = style;
    applyPen();
}

void GraphCanvas::setBrush(QRgb colour) {
    m_brush = colour;
    m_painter.setBackground(QColor(colour));
}

void GraphCanvas::setFontColour(QRgb colour) { m_fontColour = colour; }

void GraphCanvas::setFontCellHeight(int pixels) { setFontPixelSize(pixelSizeForCell(pixels)); }

void GraphCanvas::setSmallTextFont() { setFontPixelSize(kSmallTextPixelSize); }

void GraphCanvas::setFontPixelSize(int pixelSize) {
    // m_metrics is empty on the constructor's call, so that first call reaches the painter even if
    // the size already matches.
    if (m_metrics && m_font.pixelSize() == pixelSize) return;
    m_font.setPixelSize(pixelSize);
    m_painter.setFont(m_font);
    m_metrics.emplace(m_font);
}

void GraphCanvas::applyPen() {
    // Only pens wider than one pixel go through QPainter.
    QPen pen{QColor(m_pen)};
    pen.setWidth(m_penWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (m_penStyle == PenStyle::DashDot) pen.setStyle(Qt::DashDotLine);
    m_painter.setPen(pen);
}

// An empty or reversed rectangle draws nothing. The outline is one pixel thick whatever the pen
// width, so rectangle(0, 0, 10, 5) covers columns 0..9 and rows 0..4.
void GraphCanvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) return;
    const QRect r(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    m_painter.fillRect(r, QColor(m_brush));
    const QColor pen(m_pen);
    m_painter.fillRect(QRect(x1, y1, r.width(), 1), pen);
    m_painter.fillRect(QRect(x1, y2 - 1, r.width(), 1), pen);
    m_painter.fillRect(QRect(x1, y1, 1, r.height()), pen);
    m_painter.fillRect(QRect(x2 - 1, y1, 1, r.height()), pen);
}

void GraphCanvas::moveTo(int x, int y) { m_position = limited(x, y); }

void GraphCanvas::lineTo(int x, int y) {
    const QPoint to = limited(x, y);
    if (m_penWidth == 1) {
        thinLine(m_position, to);
    } else if (to != m_position) {
        // The half pixel moves the path from the pixel's corner to its centre, so a wide pen
        // spreads evenly about the point.
        m_painter.drawLine(QPointF(m_position) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    }
    m_position = to;
}

void GraphCanvas::line(int x1, int y1, int x2, int y2) {
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void GraphCanvas::polyline(const QPoint* points, int count) {
    if (count < 1) return;
    if (m_penWidth == 1) {
        // Each segment omits its end point, which the next one sets as its start. The dash pattern
        // restarts at each segment.
        for (int i = 1; i < count; ++i) thinLine(points[i - 1], points[i]);
    } else {
        // In pieces through a small buffer; consecutive pieces share a point, whose round
        // caps look exactly like the round join.
        constexpr int kPiece = 128;
        QPointF buffer[kPiece];
        // Stepping by 127 makes each piece begin at the last point of the one before: 300 points
        // go out as 0..127, 127..254 and 254..299.
        for (int first = 0; first < count - 1; first += kPiece - 1) {
            const int n = std::min(kPiece, count - first);
            for (int k = 0; k < n; ++k) buffer[k] = QPointF(points[first + k]) + QPointF(0.5, 0.5);
            m_painter.drawPolyline(buffer, n);
        }
    }
    m_position = points[count - 1];
}

// Walks the longer axis one pixel at a time and derives the other coordinate from the step number,
// so no rounding error builds up. From (0, 0) to (4, 2) there are 4 steps, which give y = 0, 1, 1,
// 2 and leave (4, 2) unset.
void GraphCanvas::thinLine(QPoint from, QPoint to) {
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t steps = xMajor ? std::abs(dx) : std::abs(dy);
    if (steps == 0) return;
    const int major0 = xMajor ? from.x() : from.y();
    const int minor0 = xMajor ? from.y() : from.x();
    const int64_t minorDelta = xMajor ? dy : dx;
    const int direction = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int majorSize = xMajor ? m_width : m_height;
    const int minorSize = xMajor ? m_height : m_width;

    // Only the steps whose major coordinate falls inside the bitmap.
    int64_t first = 0, last = steps - 1;
    // Starting at x = -10 and going right in a bitmap 100 wide, s runs from 10 to at most 109. It
    // still counts from the line's true start, so clipping shifts neither the slope nor the
    // dashes.
    if (direction > 0) {
        first = std::max<int64_t>(first, -int64_t(major0));
        last = std::min<int64_t>(last, int64_t(majorSize) - 1 - major0);
    } else {
        first = std::max<int64_t>(first, int64_t(major0) - (majorSize - 1));
        last = std::min<int64_t>(last, major0);
    }

    // Dash-dot: 9 on, 6 off, 3 on, 6 off; the gaps take the brush colour.
    static constexpr bool kDashDot[24] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
                                          1, 1, 1, 0, 0, 0, 0, 0, 0};
    const bool dashed = m_penStyle == PenStyle::DashDot;
    const QRgb ink = m_pen | 0xFF000000u, gap = m_brush | 0xFF000000u;
    for (int64_t s = first; s <= last; ++s) {
        // Needs 64 bits: with coordinates at +-32767 a delta reaches 65534 and num about 8.6e9.
        // Negative values are negated before the division, which truncates towards zero, so rising
        // and falling lines round alike.
        const int64_t num = 2 * s * minorDelta;
        const int64_t offset = num >= 0 ? (num + steps) / (2 * steps) : -((-num + steps) / (2 * steps));
        const int64_t minor = minor0 + offset;
        // Skips instead of stopping, since a slanted line can enter the bitmap at a later step.
        if (minor < 0 || minor >= minorSize) continue;
        const int major = int(major0 + direction * s);
        const int px = xMajor ? major : int(minor);
        const int py = xMajor ? int(minor) : major;
        reinterpret_cast<QRgb*>(m_bits + py * m_bytesPerLine)[px] = dashed && !kDashDot[s % 24] ? gap : ink;
    }
}

QSize GraphCanvas::textCell(const QString& text) const {
    return {m_metrics->horizontalAdvance(text), m_metrics->height()};
}

void GraphCanvas::textOut(int x, int y, const QString& text) {
    const int width = textCell(text).width();
    drawTextCell(x, y, text, width, width);
}

void GraphCanvas::textOutWithin(int x, int y, const QString& text, int room) {
    const int width = textCell(text).width();
    drawTextCell(x, y, text, width, std::clamp(room, 1, width));
}

void GraphCanvas::drawTextCell(int x, int y, const QString& text, int naturalWidth, int cellWidth) {
    if (text.isEmpty()) return;
    const QRect cell(x, y, cellWidth, m_metrics->height());
    m_painter.fillRect(cell, QColor(m_brush));
    if (cellWidth != naturalWidth) {
        const QImage& mask = condensedMask(text, naturalWidth, cellWidth);
        const QRgb ink = m_fontColour | 0xFF000000u;
        // Direct writes have no painter clipping, so the cell is cut to the image here; row - y
        // and col - x then stay inside the mask.
        const QRect visible = cell.intersected(m_image.rect());
        for (int row = visible.top(); row <= visible.bottom(); ++row) {
            const auto* from = reinterpret_cast<const QRgb*>(mask.constScanLine(row - y));
            auto* to = reinterpret_cast<QRgb*>(m_bits + row * m_bytesPerLine);
            for (int col = visible.left(); col <= visible.right(); ++col)
                if (from[col - x] & 0xFFFFFF) to[col] = ink;
        }
        return;
    }
    const QPen saved = m_painter.pen();
    m_painter.setPen(QColor(m_fontColour));
    // The cell is already filled, so the painter need not add a background of its own; opaque mode
    // and the pen are put back for later lines.
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.drawText(x, y + m_metrics->ascent(), text);
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    m_painter.setPen(saved);
}

const QImage& GraphCanvas::condensedMask(const QString& text, int naturalWidth, int cellWidth) const {
    // Scaled text goes through the painter's path rasteriser, many times slower than the
    // glyph cache; the few condensed labels recur on every pass, so each is drawn once.
    static std::mutex guard;
    static std::map<std::tuple<QString, int, int>, QImage> known;  // entries never move
    const std::lock_guard<std::mutex> lock(guard);
    // naturalWidth follows from the text and the font size, so the key does without it.
    const auto key = std::make_tuple(text, m_font.pixelSize(), cellWidth);
    if (auto it = known.find(key); it != known.end()) return it->second;
    QImage mask(cellWidth, m_metrics->height(), QImage::Format_RGB32);
    mask.fill(qRgb(0, 0, 0));
    {
        QPainter p(&mask);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, false);
        p.setFont(m_font);
        p.setPen(QColor(255, 255, 255));
        p.translate(0, m_metrics->ascent());
        // Only the width is scaled: a text 60 pixels wide in a 45-pixel cell gets a factor of
        // 0.75. The baseline was moved down by the ascent first, as in ordinary text.
        p.scale(double(cellWidth) / naturalWidth, 1.0);
        p.drawText(0, 0, text);
    }
    return known.emplace(key, std::move(mask)).first->second;
}

}  // namespace analyser
