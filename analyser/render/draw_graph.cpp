/*
 * Paints the complete graph into a new bitmap for the screen, an image file or the printer.
 * DrawGraph takes the sizes from graphGeometryFor, returns early for a screen plot that is too
 * small and otherwise runs the steps of one Pass in a fixed order. The steps share the canvas's
 * pen, brush and font colour, and later ones paint over earlier ones: scales and grid, curves, the
 * strips that cover what the curves left above and below the frame, then the texts on those
 * strips. Grid lines and curve points both add 21 to the result of ScaleY, so they agree on a row.
 */
#include "analyser/render/draw_graph.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analyser/core/language.h"
#include "analyser/core/number_text.h"
#include "analyser/render/graph_scale.h"
#include "platform/text/number_format.h"
#include "platform/text/rounding.h"

namespace analyser {
namespace {

// At these sizes AxisRight is 148 - 50 = 98 and AxisHeight is 41 - 40 = 1, so the plot still has a
// positive width and height to scale by.
constexpr int kMinScreenWidth = 148;
constexpr int kMinScreenHeight = 41;
// Curve rows far beyond the bitmap are pinned here (see GraphCanvas).
constexpr int kRowLimit = 32767;
// Blank columns kept between a scale label and the next column's label (or the plot
// frame), so neighbouring values never read as one.
constexpr int kLabelGap = 2;
// Left edge of the plot frame, the end of the left-hand scale columns.
constexpr int kPlotLeft = 45;

struct Label {
    int x, y;
    QString text;
};

int roundInt(long double v) { return int(platform::roundHalfEven(v)); }

// The literals hold degree signs, which take two bytes in UTF-8, so they must be decoded and not
// widened byte by byte.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }
QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString intText(long double v) { return QString::fromStdString(platform::formatI(platform::roundHalfEven(v))); }

QString megahertz(const platform::NumberLocale& loc, double hz) {
    return QString::fromStdString(platform::formatN((long double)hz / 1000000, 18, 3, loc)) + QStringLiteral("Mhz");
}

// One drawing of the graph. It keeps references to the variables, controls and canvas, so it must
// not outlive them. setUp has to run first, as the scale steps rely on the font and the dash-dot
// pen it leaves behind.
class Pass {
public:
    Pass(Variables& v, const GraphControls& c, const GraphGeometry& g, GraphCanvas& canvas)
        : m_v(v), m_c(c), m_canvas(canvas), m_info{v, c, g, canvas},
          G(g.AxisHeight), H(g.AxisRight), t(int(g.Target)) {}

    GraphPass& info() { return m_info; }
    QRgb col(ColorItem item) const { return m_info.colour(item); }

    void setUp() {
        m_canvas.setSmallTextFont();
        m_canvas.setBrush(col(ColorBottom));
        m_canvas.setPen(col(ColorFrame));
        m_canvas.setPenWidth(1);
        m_canvas.setPenStyle(GraphCanvas::PenStyle::Solid);
        m_canvas.rectangle(0, 0, H + 50, G + 40);
        // The plot area gets a border in the background colour, so it stays invisible;
        // frameAndStrips draws the real frame after the curves.
        m_canvas.setPen(col(ColorBottom));
        m_canvas.rectangle(45, 20, H, G);
        // Stays in force for the horizontal grid lines of the scale steps, until frequencyLines
        // switches back to a solid pen.
        m_canvas.setPenStyle(GraphCanvas::PenStyle::DashDot);
    }

    void gridLine(int y) { m_canvas.line(46, y, H - 2, y); }

    // A scale label whose cell must end before column `end`.
    void label(int x, int y, const QString& s, int end) { m_canvas.textOutWithin(x, y, s, end - x); }

    // The SWR column's values, drawn only with the SWR curve.
    std::array<Label, 6> swrLabels() const {
        // The axis is logarithmic: 10 * log10(v) turns SWR 1..10 into 0..10, so 1.5 lands at about
        // 1.76. The label starts at + 15, six rows above its grid line at + 21, which puts the
        // text roughly level with the line.
        auto row = [&](double v) { return ScaleY(G, true, 10, 0, 10 * std::log10(v)) + 15; };
        return {{{30, 18, text("10")}, {36, row(5), text("5")}, {36, row(3), text("3")},
                 {36, row(2), text("2")}, {27, row(1.5), text("1.5")}, {36, G + 10, text("1")}}};
    }

    // Where an R.L. value at row `y` has to end: before the SWR value beside it, or
    // before the plot frame.
    int rlLabelEnd(int y) const {
        // Starts from the frame and moves left to the nearest SWR label that shares rows with this
        // one. With no such neighbour the value may run up to column 43; beside "1.5", which
        // starts at 27, it must end at 25.
        int next = kPlotLeft;
        if (m_c.TraceSWR) {
            const int h = m_canvas.textCell(QStringLiteral("0")).height();
            for (const Label& l : swrLabels())
                if (l.y < y + h && y < l.y + h) next = std::min(next, l.x);
        }
        return next - kLabelGap;
    }

    void rlLabel(int y, const QString& s) { label(4, y, s, rlLabelEnd(y)); }

    void rlScale() {
        if (!m_c.TraceRL) return;
        m_canvas.setFontColour(col(ColorRL));
        m_canvas.textOut(2, 2, text(m_v.TransmissionMode ? "T.L" : "R.L"));
        rlLabel(18, intText(0 + (long double)m_v.RLOffset) + QStringLiteral("dB"));
        // The rows are fixed on the 30 dB scale and only the numbers change: on the 60 dB scale
        // the row for 3 is labelled 6. The labels follow Echelle30 while the curve is scaled by
        // RLScale, so the two have to agree.
        static constexpr int positions[4] = {3, 6, 10, 20};
        static constexpr int values30[4] = {3, 6, 10, 20};
        static constexpr int values60[4] = {6, 12, 20, 40};
        for (int k = 0; k < 4; ++k) {
            const int v = m_c.Echelle30 ? values30[k] : values60[k];
            rlLabel(ScaleY(G, false, 30, 0, positions[k]) + 14, intText(v + (long double)m_v.RLOffset));
        }
        rlLabel(G + 10, intText((m_c.Echelle30 ? 30 : 60) + (long double)m_v.RLOffset));
        m_canvas.setPen(col(ColorRL));
        for (int p : positions) gridLine(ScaleY(G, false, 30, 0, p) + 21);
    }

    void swrScale() {
        if (!m_c.TraceSWR) return;
        m_canvas.setFontColour(col(ColorSwr));
        m_canvas.textOut(20, 2, text("SWR"));
        for (const Label& l : swrLabels()) label(l.x, l.y, l.text, kPlotLeft - kLabelGap);
        // 10 and 1 get no grid line, as they lie at the top and bottom of the frame.
        const double values[4] = {5, 3, 2, 1.5};
        m_canvas.setPen(col(ColorSwr));
        for (double v : values) gridLine(ScaleY(G, true, 10, 0, 10 * std::log10(v)) + 21);
    }

    void phaseScale() {
        if (!m_c.TracePhase) return;
        m_canvas.setFontColour(col(ColorPhase));
        // Values end before the ohm column.
        auto value = [&](int x, int y, const char* s) { label(x, y, text(s), H + 25 - kLabelGap); };
        m_canvas.textOut(H, 2, text("Ph."));
        value(H + 1, 18, "180°");
        // The half range shows 0..180 degrees from bottom to top, the full range -180..180 with 0
        // in the middle. The choice must match the one in drawCurves, or the curve and its labels
        // would disagree.
        if (m_v.PhaseHalfRange) {
            const char* labels[3] = {"135°", "90°", "45°"};
            const int values[3] = {135, 90, 45};
            for (int k = 0; k < 3; ++k)
                value(H + 2, ScaleY(G, true, 180, 0, values[k]) + 15, labels[k]);
            value(H + 2, G + 10, "0°");
        } else {
            const char* labels[3] = {"90°", "0°", "-90°"};
            const int values[3] = {90, 0, -90};
            for (int k = 0; k < 3; ++k)
                value(H + 2, ScaleY(G, true, 180, -180, values[k]) + 15, labels[k]);
            value(H + 2, G + 10, "-180°");
        }
    }

    // Z and R always use 0..500 ohms. X shares that scale and its label rows in the half range,
    // but has its own -500..500 scale in the full range. Both sets then stand in the same column.
    void ohmScales() {
        const int x = H + 25;
        const int end = H + 49;  // the outer border's right column
        const char* labels[3] = {"375", "250", "125"};
        const int values[3] = {375, 250, 125};
        auto s = [&](double v) { return ScaleY(G, true, 500, 0, v); };
        if (m_c.TraceZ || m_c.TraceRs) {
            m_canvas.setFontColour(col(ColorOhms));
            if (m_c.TraceZ) m_canvas.textOut(H + 40, 2, text("Z"));
            if (m_c.TraceRs) m_canvas.textOut(H + 32, 2, text("R"));
            if (m_v.PhaseHalfRange) {
                label(x, 18, text("500"), end);
                for (int k = 0; k < 3; ++k) label(x, s(values[k]) + 15, text(labels[k]), end);
                label(x, G + 10, text("0k "), end);
            } else {
                label(x, 14, text("500"), end);
                // Moved up six rows from the usual + 15, while the signed X labels below move down
                // six to + 21. At mid-height "250" for Z and "0" for X are thus 12 rows apart and
                // can both be read.
                for (int k = 0; k < 3; ++k) label(x, s(values[k]) + 9, text(labels[k]), end);
                label(x, G + 3, text("0  "), end);
            }
        }
        if (!m_c.TraceXS) return;
        if (m_v.PhaseHalfRange) {
            m_canvas.setFontColour(col(ColorOhms));
            m_canvas.textOut(H + 24, 2, text("X"));
            label(x, 18, text("500"), end);
            for (int k = 0; k < 3; ++k) label(x, s(values[k]) + 15, text(labels[k]), end);
            label(x, G + 10, text("0  "), end);
        } else {
            m_canvas.setFontColour(col(ColorXs));
            m_canvas.textOut(H + 24, 2, text("X"));
            label(x, 26, text("500"), end);
            const char* signedLabels[3] = {"250", "0", "-250"};
            const int signedValues[3] = {250, 0, -250};
            for (int k = 0; k < 3; ++k)
                label(x, ScaleY(G, true, 500, -500, signedValues[k]) + 21, text(signedLabels[k]), end);
            label(x, G + 15, text("-500"), end);
        }
    }

    void fiftyOhmLine() {
        // X counts only in the half range: on its -500..500 scale the row for 50 would stand for
        // -400 ohms.
        if (!((m_c.TraceZ || m_c.TraceRs || (m_c.TraceXS && m_v.PhaseHalfRange)) && m_c.MTracer50ohms)) return;
        const int row = ScaleY(G, true, 500, 0, 50);
        m_canvas.setFontColour(col(ColorOhms));
        label(H + 25, row + 15, text("50"), H + 49);
        m_canvas.setPen(col(ColorOhms));
        gridLine(row + 21);
    }

    void quarterLines() {
        if (!(m_c.TracePhase || m_c.TraceZ || m_c.TraceRs || m_c.TraceXS)) return;
        m_canvas.setPen(col(ColorPhase));
        // These rows are three quarters, half and a quarter of the height, so one set of lines
        // also serves 375, 250 and 125 ohms, and 90, 0 and -90 degrees in the full range.
        for (int v : {135, 90, 45}) gridLine(ScaleY(G, true, 180, 0, v) + 21);
    }

    // Aims at one line about every 100 columns. For H = 974 the width 927 gives 9 intervals, hence
    // 8 inner lines. A narrow plot gives 0 or less, so callers test for that.
    int verticalLineCount() const { return roundInt((long double)(H - 47) / 100) - 1; }

    void frequencyLines() {
        m_canvas.setFontColour(col(ColorFrame));
        m_canvas.setPen(col(ColorFrame));
        m_canvas.setPenStyle(GraphCanvas::PenStyle::Solid);
        const int n = verticalLineCount();
        if (n <= 0 || !m_c.MTracerFrequences) return;
        for (int k = 1; k <= n; ++k) {
            // The long double cast keeps k / (n + 1) from being an integer division, which would
            // give 0 for each k. With H = 974 the first of 8 lines stands at 927 / 9 + 47 = 150.
            const int x = roundInt((long double)k / (n + 1) * (H - 47)) + 47;
            m_canvas.line(x, G + 21, x, 20);
        }
    }

    // Samples is kept within 10..1000 by the sweep settings; never read past the arrays anyway.
    int curveSamples() const { return std::min<int>(m_v.Samples, kComputedPoints - 1); }

    // Replaces only the rows in m_points; the columns must have been set by drawCurves. rowOf is
    // called for 0..samples, because a sweep of that many intervals has one point more.
    template <typename RowOf>
    void curve(ColorItem item, RowOf rowOf) {
        const int samples = curveSamples();
        m_canvas.setPen(col(item));
        for (int i = 0; i <= samples; ++i) m_points[i].setY(rowOf(i));
        m_canvas.polyline(m_points.data(), samples + 1);
    }

    // The offset 21 is the one used for the grid lines. Clamping works in both directions, so an
    // extreme value still leaves the plot on its own side.
    static int row(int scaled) { return std::clamp(scaled + 21, -kRowLimit, kRowLimit); }

    void curves() {
        m_canvas.setPenWidth(m_c.RbEpais ? 3 : 1);
        m_canvas.setPenStyle(GraphCanvas::PenStyle::Solid);
        drawCurves();
        // The frame and the strips are drawn with this pen next and must not inherit the thick
        // curve width.
        m_canvas.setPenWidth(1);
    }

    void drawCurves() {
        const int samples = curveSamples();
        // Also keeps the division by samples below from meeting a zero.
        if (samples < 1) return;
        // Point i's column, the same for every curve.
        m_points[0].setX(46);
        // Spreads the points from column 46 to H - 1. With H = 974 and 500 samples, point 100
        // falls at 185.4, so column 185 + 46 = 231, and the last at 973.
        for (int i = 1; i <= samples; ++i) m_points[i].setX(roundInt((long double)i * (H - 47) / samples) + 46);
        const Variables& v = m_v;
        if (m_c.TraceSWR)
            curve(ColorSwr, [&](int i) {
                // A ratio below 1 is drawn as 1, since its logarithm would be negative, and that
                // of 0 infinite.
                const double s = v.SwrRatio[i] < 1 ? 1.0 : v.SwrRatio[i];
                return row(ScaleY(G, true, 10, 0, 10 * std::log10(s)));
            });
        if (m_c.TraceZ) curve(ColorZ, [&](int i) { return row(ScaleY(G, true, 500, 0, v.ZAbsOhm[i])); });
        if (m_c.TraceRL)
            curve(ColorRL, [&](int i) { return row(ScaleY(G, false, v.RLScale, 0, v.LossDb[i] + v.RLOffset)); });
        if (m_c.TracePhase) {
            if (v.PhaseHalfRange)
                curve(ColorPhase, [&](int i) { return row(ScaleY(G, true, 180, 0, std::fabs(v.PhaseDeg[i]))); });
            else
                curve(ColorPhase, [&](int i) { return row(ScaleY(G, true, 180, -180, v.PhaseDeg[i])); });
        }
        if (m_c.TraceRs) curve(ColorRs, [&](int i) { return row(ScaleY(G, true, 500, 0, v.RsOhm[i])); });
        if (m_c.TraceXS) {
            if (v.PhaseHalfRange)
                curve(ColorXs, [&](int i) { return row(ScaleY(G, true, 500, 0, v.XsOhm[i])); });
            else
                curve(ColorXs, [&](int i) { return row(ScaleY(G, true, 500, -500, v.XsOhm[i])); });
        }
    }

    // Must follow the curves and precede frequencyScale, legend and title: the two filled strips
    // hide curve parts above and below the plot, and would hide those texts too if drawn later.
    // The lower strip starts at G + 22, one row under the frame.
    void frameAndStrips() {
        m_canvas.setPen(col(ColorFrame));
        m_canvas.moveTo(45, 20);
        m_canvas.lineTo(H, 20);
        m_canvas.lineTo(H, G + 21);
        m_canvas.lineTo(45, G + 21);
        m_canvas.lineTo(45, 20);
        m_canvas.setPen(col(ColorBottom));
        m_canvas.setBrush(col(ColorBottom));
        m_canvas.rectangle(45, 1, H, 20);
        m_canvas.rectangle(45, G + 22, H, G + 39);
    }

    void frequencyScale() {
        m_canvas.setFontColour(col(ColorFrame));
        m_canvas.setPen(col(ColorFrame));
        m_canvas.setPenStyle(GraphCanvas::PenStyle::Solid);
        const int y = G + 24;
        const platform::NumberLocale loc = numberLocaleFor(m_v);
        // The end labels show the range as set by the user, while those between them show the
        // frequency of the sample at their line.
        m_canvas.textOut(20, y, megahertz(loc, m_v.FStartHz));
        const int n = verticalLineCount();
        if (n > 0 && m_c.MTracerFrequences) {
            for (int k = 1; k <= n; ++k) {
                // Repeats the spacing of frequencyLines, so each label belongs to a line drawn
                // there. The lookup needs the PointsPerPixel that DrawGraph sets for this geometry
                // before the pass starts.
                const int column = roundInt((long double)k / (n + 1) * (H - 47)) + 46;
                // The column always lies left of the last point, but clamp all the same.
                const int j = sampleAtXClamped(column, m_v.PointsPerPixel, curveSamples());
                // The text starts about 27 columns left of its line to sit centred under it: with
                // H = 974 the first label begins at 123 and its line is at 150.
                m_canvas.textOut(roundInt((long double)k / (n + 1) * (H - 46)) + 20, y, megahertz(loc, m_v.FreqHz[j]));
            }
        }
        m_canvas.textOut(H - 30, y, megahertz(loc, m_v.FEndHz));
    }

    void legend() {
        // Offsets count leftwards from the right axis, so the legend keeps its place there at any
        // width. It needs H of at least 395 to begin inside the plot frame.
        auto item = [&](int dx, ColorItem c, const QString& s) {
            m_canvas.setFontColour(col(c));
            m_canvas.textOut(H - dx, 2, s);
        };
        item(350, ColorFrame, text(m_v.LangText[LangSlot::Legend].str()) + QStringLiteral(" :"));
        item(275, ColorSwr, text("SWR"));
        item(245, ColorZ, text("| Z |"));
        item(220, ColorRL, text("R.L."));
        item(195, ColorPhase, text(m_v.LangText[LangSlot::Phase].str()));
        item(160, ColorRs, text("Rs"));
        item(140, ColorXs, text("| Xs |"));
        item(110, ColorOhms, text("(X,R,Z = Ohms.)"));
        m_canvas.setFontColour(col(ColorFrame));
    }

    void title() {
        // Target 0 is the screen, which shows no title. In the image file the title has columns
        // 100 to 624 before the legend begins at 974 - 350.
        if (t == 0) return;
        m_canvas.setFontColour(col(ColorFrame));
        m_canvas.textOut(100, 2, text(m_v.GraphTitle));
    }

private:
    Variables& m_v;
    const GraphControls& m_c;
    GraphCanvas& m_canvas;
    GraphPass m_info;
    const int G, H, t;
    // Shared by the curves of a pass. Its size matches curveSamples, whose upper limit of
    // kComputedPoints - 1 intervals needs exactly kComputedPoints points.
    std::array<QPoint, kComputedPoints> m_points;
};

}  // namespace

QRgb GraphPass::colour(ColorItem item) const {
    // The render target doubles as the column of the Colors table, so its numbering has to match
    // ColorTarget.
    return GraphCanvas::paletteColour(Vars.Colors[item][int(Geometry.Target)]);
}

// The file and printer plots are a row shorter than the screen's rule (bitmap height - 40)
// would make them, as the program's saved and printed graphs always were: their bitmaps
// keep a white last row below the border.
GraphGeometry graphGeometryFor(const Variables& vars) {
    // Printing wins when both flags are set.
    if (vars.PrintFlag) return {RenderTarget::Printer, 1170, 826, 1120, 785};
    if (vars.SaveImageFlag) return {RenderTarget::ImageFile, 1024, 768, 974, 727};
    return {RenderTarget::Screen, vars.GraphWidth, vars.GraphHeight, vars.GraphWidth - 50,
            vars.GraphHeight - 40};
}

QImage DrawGraph(Variables& vars, const GraphControls& controls, GraphReadouts* readouts) {
    const GraphGeometry geometry = graphGeometryFor(vars);
    // The screen sizes are the window's minus fixed margins and can be negative for a tiny window;
    // they count as 0 here.
    const int width = std::max(geometry.BitmapWidth, 0);
    const int height = std::max(geometry.BitmapHeight, 0);
    if (geometry.Target == RenderTarget::Screen &&
        (width < kMinScreenWidth || height < kMinScreenHeight)) {
        // With no area the caller gets a null image. Both early returns leave PointsPerPixel and
        // the caller's readouts untouched.
        if (width == 0 || height == 0) return {};
        QImage small(width, height, QImage::Format_RGB32);
        small.fill(GraphCanvas::paletteColour(vars.Colors[ColorBottom][0]));
        return small;
    }

    // A new bitmap starts white; the last row of the file and printer bitmaps keeps it.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    {
        // The inner block ends the canvas, which draws into image, before the image is returned.
        GraphCanvas canvas(image);
        Pass pass(vars, controls, geometry, canvas);
        GraphReadouts unused;
        // With no readouts wanted, the steps fill a local object instead and need no null check. A
        // caller's object is emptied first, so no text of an earlier drawing remains.
        GraphReadouts& texts = readouts ? *readouts : unused;
        texts = {};
        calculatorLabelStep(vars, controls, texts);
        // Samples per plot column, for turning a column into a sample index: 500 samples and an
        // AxisRight of 974 give 501 / 927, about 0.54. The minimum screen width keeps the divisor
        // at 51 or more.
        vars.PointsPerPixel = (double(vars.Samples) + 1) / (geometry.AxisRight - 47);
        pass.setUp();
        pass.rlScale();
        pass.swrScale();
        pass.phaseScale();
        pass.ohmScales();
        pass.fiftyOhmLine();
        pass.quarterLines();
        pass.frequencyLines();
        pass.curves();
        // Runs while the strips are still unpainted, so anything it draws over the curves there is
        // covered by the next step.
        readoutStepsAfterCurves(pass.info(), texts);
        pass.frameAndStrips();
        pass.frequencyScale();
        pass.legend();
        pass.title();
    }
    return image;
}

}  // namespace analyser
