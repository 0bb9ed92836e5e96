/*
 * Paints a panel in layers: background, border, bevel, caption, gradient and finally whatever
 * OnPaint adds. The setters store a value and ask for a repaint; the work happens in paintEvent.
 * For a gradient, paintGradient fills m_table with 512 colours and spreads them as bands over
 * GradientArea, with MulDiv placing the band edges.
 */
#include "viewer/controls/panel_plus.h"

#include <cmath>
#include <cstdlib>

#include <QMouseEvent>
#include <QPainter>

namespace viewer {

// Computes a * b / c, rounded to the nearest with halves away from zero: 7 * 5 / 10 gives 4, and
// -7 * 5 / 10 gives -4. The product is taken in 64 bits so that it cannot overflow. A zero c gives
// -1.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const int64_t num = int64_t(a) * b;
    const int64_t q = (std::llabs(num) + std::llabs(c) / 2) / std::llabs(c);
    return int(((num < 0) != (c < 0)) ? -q : q);
}

TPanelPlus::TPanelPlus(QWidget* parent) : QWidget(parent) {
    m_color = palette().color(QPalette::Window);
    setAttribute(Qt::WA_OpaquePaintEvent);   // paints its own background
}

void TPanelPlus::SetGradientEndColor(const QColor& c) {
    if (c == m_endColor) return;
    m_endColor = c;
    update();
}

void TPanelPlus::SetGradientStartColor(const QColor& c) {
    if (c == m_startColor) return;
    m_startColor = c;
    update();
}

void TPanelPlus::SetGradientStyle(TGradientStyle s) {
    if (s == m_style) return;
    m_style = s;
    update();
}

void TPanelPlus::SetGradientColorStyle(TGradientColorStyle s) {
    if (s == m_colorStyle) return;
    m_colorStyle = s;
    update();
}

void TPanelPlus::SetColor(const QColor& c) {
    m_color = c;
    update();
}

void TPanelPlus::SetBevelOuter(TBevelCut b) {
    m_bevelOuter = b;
    update();
}

void TPanelPlus::SetBevelWidth(int w) {
    m_bevelWidth = w;
    update();
}

void TPanelPlus::SetBevelEdges(int edges) {
    m_bevelEdges = edges;
    update();
}

void TPanelPlus::SetBorderStyle(TBorderStyle b) {
    m_borderStyle = b;
    update();
}

void TPanelPlus::SetBorderWidth(int w) {
    m_borderWidth = w;
    update();
}

void TPanelPlus::SetCaption(const QString& c) {
    m_caption = c;
    update();
}

// The border takes m_borderWidth from all four sides, the bevel takes m_bevelWidth from just the
// edges in the mask. A 200 by 100 panel with a border of 1 and a bevel of 2 on left and top leaves
// 196 by 96 at (3, 3).
QRect TPanelPlus::GradientArea() const {
    int left = 0, top = 0, w = width(), h = height();
    if (m_borderStyle == bsSingle) {
        left = top = m_borderWidth;
        w -= 2 * m_borderWidth;
        h -= 2 * m_borderWidth;
    }
    if (m_bevelOuter != bvNone) {
        if (m_bevelEdges & beLeft) left += m_bevelWidth, w -= m_bevelWidth;
        if (m_bevelEdges & beRight) w -= m_bevelWidth;
        if (m_bevelEdges & beTop) top += m_bevelWidth, h -= m_bevelWidth;
        if (m_bevelEdges & beBottom) h -= m_bevelWidth;
    }
    return QRect(left, top, w, h);
}

void TPanelPlus::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (OnResize) OnResize(this);
}

void TPanelPlus::mousePressEvent(QMouseEvent* e) {
    if (OnMouseDown) {
        const QPoint at = e->position().toPoint();
        OnMouseDown(this, e->button(), at.x(), at.y());
    }
    // QWidget ignores the press, so Qt offers it to the parent as well, even after OnMouseDown has
    // run.
    QWidget::mousePressEvent(e);
}

// Later layers cover earlier ones: the gradient goes over the caption, and OnPaint has the last
// word.
void TPanelPlus::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_color);
    QRect r = rect();
    if (m_borderStyle == bsSingle) {
        p.setPen(palette().color(QPalette::WindowText));
        // drawRect's outline reaches one pixel beyond the given width and height, hence the - 1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (m_bevelOuter != bvNone) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        // Light on top and left makes the panel look raised; any other cut swaps the two colours.
        const QColor topLeft = m_bevelOuter == bvRaised ? light : dark;
        const QColor bottomRight = m_bevelOuter == bvRaised ? dark : light;
        for (int i = 0; i < m_bevelWidth; ++i) {
            const QRect b = r.adjusted(i, i, -1 - i, -1 - i);
            if (m_bevelEdges & beLeft) p.setPen(topLeft), p.drawLine(b.topLeft(), b.bottomLeft());
            if (m_bevelEdges & beTop) p.setPen(topLeft), p.drawLine(b.topLeft(), b.topRight());
            if (m_bevelEdges & beRight) p.setPen(bottomRight), p.drawLine(b.topRight(), b.bottomRight());
            if (m_bevelEdges & beBottom) p.setPen(bottomRight), p.drawLine(b.bottomLeft(), b.bottomRight());
        }
    }
    if (!m_caption.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }
    if (m_style != gsNone) paintGradient(p);
    if (OnPaint) OnPaint(this, p);
}

void TPanelPlus::paintGradient(QPainter& p) {
    // The two preset styles overwrite the stored start and end colours, and these stay when the
    // style changes later. Any other style uses the colours as they were set.
    if (m_colorStyle == gcsOutlookPanel) {
        m_startColor = QColor(248, 247, 239);
        m_endColor = QColor(230, 226, 196);
    } else if (m_colorStyle == gcsInfoPanel) {
        m_startColor = QColor(240, 239, 221);
        m_endColor = QColor(230, 226, 196);
    }
    // gsBottom and gsRight run the same gradient from the end colour to the start colour.
    const bool reversed = m_style == gsBottom || m_style == gsRight;
    const QColor from = reversed ? m_endColor : m_startColor;
    const QColor to = reversed ? m_startColor : m_endColor;
    // Dividing by 512 leaves the last entry one step short of the target: from 0 to 255, entry 511
    // is 254.
    const double stepR = (to.red() - from.red()) / 512.0;
    const double stepG = (to.green() - from.green()) / 512.0;
    const double stepB = (to.blue() - from.blue()) / 512.0;
    for (int i = 0; i < 512; ++i) {
        m_table[std::size_t(i)] = QColor(int(std::trunc(i * stepR + from.red())),
                                         int(std::trunc(i * stepG + from.green())),
                                         int(std::trunc(i * stepB + from.blue())));
    }
    const QRect a = GradientArea();
    // Vertical refers to the bands: they stand side by side and the colour changes from left to
    // right.
    const bool vertical = m_style == gsLeft || m_style == gsRight;
    for (int k = 0; k < 512; ++k) {
        const QColor& c = m_table[std::size_t(k)];
        if (vertical) {
            const int x0 = MulDiv(k, a.width(), 512) + a.left();
            // The right edge of band k is computed exactly as the left edge of band k + 1, so
            // there are no gaps or overlaps. In an area 256 wide every second band comes out empty
            // and is skipped: band 0 covers pixel 0, band 1 runs from 1 to 1.
            const int x1 = MulDiv(k + 1, a.width(), 512) + a.left();
            if (x1 > x0) p.fillRect(QRect(x0, a.top(), x1 - x0, a.height()), c);
        } else {
            const int y0 = MulDiv(k, a.height(), 512) + a.top();
            const int y1 = MulDiv(k + 1, a.height(), 512) + a.top();
            if (y1 > y0) p.fillRect(QRect(a.left(), y0, a.width(), y1 - y0), c);
        }
    }
}

}  // namespace viewer
