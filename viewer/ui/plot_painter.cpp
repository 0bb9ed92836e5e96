/*
 * Paints the plot in layers on one image: DrawAxes fills the background and draws the frame and
 * scales, DrawCurves adds the chosen polylines, and DrawMarkerLines puts its lines on top.
 * DrawAxes has to come first because it erases the whole image, while the other two only add to
 * what is there. The layers share nothing but the image, whose size each reads anew, and the
 * margins. Curves therefore match the scales only as long as CurveY and the tick positions
 * computed here follow the same geometry.
 */
#include "viewer/ui/plot_painter.h"

#include <cmath>

#include <QPainter>
#include <QPolygon>

#include "viewer/core/plot_geometry.h"
#include "platform/text/rounding.h"

namespace viewer {
namespace {

constexpr int kTop = kTopMargin, kBottom = kBottomMargin, kLeft = kLeftMargin, kRight = kRightMargin;

QFont plotFont(int pointSize, bool bold = false) {
    QFont f("Arial");
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// The ascent turns the baseline that drawText expects into a top edge at kTop - 25. The font goes
// back to plain 9 point afterwards, which the tick labels rely on.
void drawTitle(QPainter& p, int x, const QString& text, const QColor& colour) {
    p.setFont(plotFont(9, true));
    p.setPen(colour);
    const QFontMetrics fm(p.font());
    p.drawText(QPoint(x, kTop - 25 + fm.ascent()), text);
    p.setFont(plotFont(9));
}

void drawLabel(QPainter& p, const QRect& r, const QString& text) {
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Puts the caller's pen back, so the label drawn next keeps the colour of its scale. Starting at
// kLeft + 2 leaves the left frame line uncovered.
void gridLine(QPainter& p, int y, int w, const QColor& colour) {
    const QPen solid = p.pen();
    p.setPen(QPen(colour, 1, Qt::DotLine));
    p.drawLine(kLeft + 2, y, w - kRight, y);
    p.setPen(solid);
}

}  // namespace

// A negative size is clamped to 0, which gives a null image that the drawing functions skip. The
// pixels of a new image are undefined until DrawAxes fills them.
QImage NewPlotImage(int width, int height) {
    return QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
}

void DrawAxes(QImage& image) {
    if (image.isNull()) return;
    const int w = image.width(), h = image.height();
    const int plotHeight = h - kTop - kBottom;
    QPainter p(&image);
    p.setFont(plotFont(9));
    // Opaque mode paints the background colour behind text, so a label stays readable where it
    // crosses a line drawn earlier.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(PlotColours::Background());
    p.fillRect(QRect(0, 0, w, h), PlotColours::Background());
    const int textH = QFontMetrics(p.font()).height();

    p.setPen(PlotColours::Frame());
    p.drawLine(kLeft, h - kBottom, w - kRight, h - kBottom);
    p.drawLine(kLeft, h - kBottom, kLeft, kTop - 5);
    p.drawLine(w - kRight, h - kBottom, w - kRight, kTop - 5);

    drawTitle(p, kLeft - 30, "SWR", PlotColours::Swr());
    drawTitle(p, kLeft - 75, "R.L.", PlotColours::ReturnLoss());
    drawTitle(p, w - kRight + 5, "Phase", PlotColours::Phase());
    drawTitle(p, w - kRight + 50, "Z-X-R", PlotColours::Z());

    struct SwrTick {
        const char* label;
        long double value;
        bool grid;
    };
    static const SwrTick swrTicks[] = {{"1", 1, false},   {"1.5", 1.5L, true}, {"2", 2, true},
                                       {"2.5", 2.5L, false}, {"3", 3, true},   {"4", 4, false},
                                       {"5", 5, false},   {"6", 6, false},     {"7", 7, false},
                                       {"8", 8, false},   {"9", 9, false},     {"10", 10, false}};
    p.setPen(PlotColours::Swr());
    for (const SwrTick& t : swrTicks) {
        // The SWR scale is logarithmic over one decade: log10(1) = 0 lies on the bottom line and
        // log10(10) = 1 at kTop. With a plot height of 400, SWR 2 gives 400 * 0.30103 = 120.4, so
        // its tick is 120 pixels above the bottom.
        const int a = int(platform::roundHalfEven((long double)(h - kBottom - kTop) * std::log10(t.value)));
        const int y = h - kBottom - a;
        p.drawLine(kLeft - 10, y, kLeft, y);
        if (t.grid) gridLine(p, y, w, PlotColours::SwrGrid());
        drawLabel(p, QRect(QPoint(kLeft - 40, y - textH / 2), QPoint(kLeft - 15, y + textH / 2)), t.label);
    }

    p.setPen(PlotColours::ReturnLoss());
    p.drawLine(kLeft - 45, kTop, kLeft - 45, h - kBottom);
    // Whole-number division can lose up to two pixels, so the last tick takes the bottom line
    // itself instead of three thirds. A height of 400 gives offsets 0, 133, 266 and 400.
    const int third = plotHeight / 3;
    const int rlY[] = {kTop, kTop + third, kTop + third * 2, h - kBottom};
    const char* rlLabels[] = {"0 db", "10 db", "20 db", "30 db"};
    for (int i = 0; i < 4; ++i) {
        p.drawLine(kLeft - 45, rlY[i], kLeft - 35, rlY[i]);
        drawLabel(p, QRect(QPoint(0, rlY[i] - textH / 2), QPoint(kLeft - 50, rlY[i] + textH / 2)), rlLabels[i]);
    }

    p.setPen(PlotColours::Phase());
    const int quarter = plotHeight / 4;
    // Phase runs downwards, 0 at the top and 180 on the bottom line, again with the division's
    // remainder left to the last interval.
    const int phY[] = {kTop, kTop + quarter, kTop + quarter * 2, kTop + quarter * 3, h - kBottom};
    const QString phLabels[] = {QString("0") + QChar(0xB0), QString("45") + QChar(0xB0),
                                QString("90") + QChar(0xB0), QString("135") + QChar(0xB0),
                                QString("180") + QChar(0xB0)};
    for (int i = 0; i < 5; ++i) {
        p.drawLine(w - kRight + 1, phY[i], w - kRight + 11, phY[i]);
        // The bottom tick gets no grid line, as the frame already has a line there.
        if (i < 4) gridLine(p, phY[i], w, PlotColours::PhaseGrid());
        drawLabel(p, QRect(QPoint(w - kRight + 10, phY[i] - textH / 2), QPoint(w - kRight + 40, phY[i] + textH / 2)),
                  phLabels[i]);
    }

    p.setPen(PlotColours::Z());
    p.drawLine(w - kRight + 60, kTop, w - kRight + 60, h - kBottom);
    const int eighth = plotHeight / 8;
    for (int k = 0; k <= 8; ++k) {
        // The eighth step is pinned to the bottom line: with a height of 403 an eighth is 50, and
        // 8 * 50 would end three pixels short.
        const int y = k == 8 ? h - kBottom : kTop + k * eighth;
        p.drawLine(w - kRight + 50, y, w - kRight + 61, y);
        if (k == 1) gridLine(p, y, w, PlotColours::ZGrid());
        drawLabel(p, QRect(QPoint(w - kRight + 60, y - textH / 2), QPoint(w - kRight + 85, y + textH / 2)),
                  QString::number(50 * k));
    }
}

void DrawCurves(QImage& image, const TVNAList& list, const CurveChoice& curves) {
    const int32_t n = list.Count();
    if (image.isNull() || n <= 0) return;
    const int h = image.height();
    const int plotWidth = image.width() - kLeft - kRight;
    const int plotHeight = h - kTop - kBottom;
    struct Curve {
        bool on;
        Quantity q;
        QColor colour;
        long double TVNAEntry::*field;
    };
    // The table's order is the painting order, so a later curve covers an earlier one where they
    // cross.
    const Curve all[] = {
        {curves.Swr, Quantity::Swr, PlotColours::Swr(), &TVNAEntry::Swr},
        {curves.ReturnLoss, Quantity::ReturnLoss, PlotColours::ReturnLoss(), &TVNAEntry::Rl},
        {curves.Phase, Quantity::Phase, PlotColours::Phase(), &TVNAEntry::Phase},
        {curves.Z, Quantity::Z, PlotColours::Z(), &TVNAEntry::Z},
        {curves.Xs, Quantity::Xs, PlotColours::Xs(), &TVNAEntry::Xs},
        {curves.Rs, Quantity::Rs, PlotColours::Rs(), &TVNAEntry::Rs},
    };
    std::vector<int> xs(static_cast<std::size_t>(n));
    // The first point is set one pixel right of the frame line at kLeft, the others by CurveX. The
    // columns depend only on index, width and count, so one set serves all curves.
    for (int32_t i = 0; i < n; ++i) xs[std::size_t(i)] = i == 0 ? kLeft + 1 : CurveX(i, plotWidth, n);
    QPainter p(&image);
    // Reused for each curve: the loop overwrites all n points, so nothing of the previous curve
    // remains.
    QPolygon line(n);
    for (const Curve& c : all) {
        if (!c.on) continue;
        p.setPen(QPen(c.colour, 1, Qt::SolidLine));
        for (int32_t i = 0; i < n; ++i)
            line.setPoint(i, xs[std::size_t(i)], CurveY(c.q, list.GetEntry(i)->*c.field, h, plotHeight));
        p.drawPolyline(line);
    }
}

void DrawMarkerLines(QImage& image, const MarkerState& markers, int32_t n) {
    if (image.isNull() || n <= 0) return;
    const int h = image.height();
    const int plotWidth = image.width() - kLeft - kRight;
    QPainter p(&image);
    p.setPen(QPen(PlotColours::Marker(), 1, Qt::DashLine));
    p.setFont(plotFont(10));
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(PlotColours::Background());
    const int ascent = QFontMetrics(p.font()).ascent();
    auto marker = [&](int32_t index, const char* label) {
        // An index outside 0..n-1 draws nothing, which covers both an unset negative marker and
        // one left over from a longer list.
        if (index < 0 || index >= n) return;
        const int x = MarkerX(index, plotWidth, n);
        p.drawLine(x, kTop, x, h - kBottom);
        p.drawText(QPoint(x - 5, h - kBottom + ascent), label);
    };
    marker(markers.Marker1Index, "m1");
    marker(markers.Marker2Index, "m2");
    // Drawn after both markers, so this line stays visible when it falls on the same column as one
    // of them.
    if (markers.LowestSwrIndex >= 0 && markers.LowestSwrIndex < n) {
        p.setPen(QPen(PlotColours::LowestSwr(), 1, Qt::DashLine));
        const int x = MarkerX(markers.LowestSwrIndex, plotWidth, n);
        p.drawLine(x, kTop, x, h - kBottom);
    }
}

}  // namespace viewer
