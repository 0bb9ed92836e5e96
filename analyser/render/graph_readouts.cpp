/*
 * Turns the sample arrays and marker positions into texts for named boxes and, on a screen pass,
 * into lines and labels on the graph. A Readouts object lives for one run(), which appends control
 * and text pairs to the caller's list and draws through the pass's canvas in a fixed order. Marker
 * indices go through pointAt before they reach the arrays. PointsPerPixel must already be set,
 * because it places the marker lines. The calculator label, memo text and minimum search are plain
 * functions that need no canvas.
 */
#include "analyser/render/graph_readouts.h"

#include <algorithm>
#include <cmath>

#include "analyser/core/cable_length.h"
#include "analyser/core/number_text.h"
#include "analyser/render/draw_graph.h"
#include "platform/text/number_format.h"
#include "platform/text/rounding.h"

namespace analyser {
namespace {

// Markers and the minimum never read past the points drawn, whatever the indices hold.
int pointLimit(const Variables& v) { return std::min<int>(v.Samples, kComputedPoints - 1); }
// An index below 0 reads point 0, and one past the end reads the last usable point.
int pointAt(const Variables& v, int index) { return std::clamp(index, 0, pointLimit(v)); }

std::string N(const platform::NumberLocale& loc, long double value, int precision, int decimals) {
    return platform::formatN(value, precision, decimals, loc);
}

std::string F(const platform::NumberLocale& loc, long double value, int precision, int decimals) {
    return platform::formatF(value, precision, decimals, loc);
}

std::string I(long double value) { return platform::formatI(platform::roundHalfEven(value)); }

std::string megahertz(const platform::NumberLocale& loc, double hz, int precision) {
    return N(loc, (long double)hz / 1000000, precision, 6);
}

QString qtext(const std::string& utf8) { return QString::fromStdString(utf8); }

// Windows colour values (0x00BBGGRR) of the big read-outs' backgrounds.
constexpr uint32_t kLime = 0x00FF00, kAqua = 0xFFFF00, kSilver = 0xC0C0C0;

// The controls of one row of boxes, in the order frequency, SWR, |Z|, R.L., phase, Rs, Xs.
struct RowControls {
    const char* names[7];
};
constexpr RowControls kM1Row{{"EditFrM1", "EditSwrM1", "EditZM1", "EditRlM1", "EditPhaseM1", "EditRsM1", "EditXsM1"}};
constexpr RowControls kM2Row{{"EditFrM2", "EditSwrM2", "EditZM2", "EditRlM2", "EditPhaseM2", "EditRsM2", "EditXsM2"}};
constexpr RowControls kMinRow{{"EditFrSwr", "EditSwrSwr", "EditZSwr", "EditRlSwr", "EditPhaseSwr", "EditRsSwr", "EditXsSwr"}};

// Borrows the pass and the output list by reference, so it must not outlive either; the number
// locale is fetched once for all the texts.
class Readouts {
public:
    Readouts(GraphPass& pass, GraphReadouts& out)
        : m_v(pass.Vars), m_c(pass.Controls), m_pass(pass), m_canvas(pass.Canvas), m_out(out),
          G(pass.Geometry.AxisHeight), H(pass.Geometry.AxisRight),
          m_screen(pass.Geometry.Target == RenderTarget::Screen), m_loc(numberLocaleFor(pass.Vars)) {}

    // The order decides what covers what: the big read-outs share one place, so M1's is drawn over
    // the minimum's and M2's over M1's. The reactance, bandwidth and cable texts are written for
    // any target, while drawing needs the screen.
    void run() {
        memoLine();
        marker(m_c.TraceM1, m_v.M1Index, ColorM1, kM1Row, 16, 8, "M1");
        marker(m_c.TraceM2, m_v.M2Index, ColorM2, kM2Row, 17, 18, "M2");
        reactance();
        bandwidthAndQ();
        cableLength();
        cableLoss();
        swrMinimum();
        if (!m_screen) return;
        if (m_c.GrosM1) bigReadout(m_v.M1Index, kAqua);
        if (m_c.GrosM2) bigReadout(m_v.M2Index, kSilver);
    }

private:
    void write(const char* control, std::string text) { m_out.Boxes.push_back({control, std::move(text)}); }

    // Column of a sample index on the marker scale.
    int markerX(int index) const {
        // Index 100 at 2 points per pixel lands in column 50 + 47 = 97.
        return int(platform::roundHalfEven((long double)index / m_v.PointsPerPixel)) + 47;
    }

    // Drawn upwards, so with a one-pixel pen the omitted end point is row 20 and the bottom row G
    // + 21 is set. The font colour is left ready for the label the caller writes next.
    void verticalLine(ColorItem item, int x) {
        m_canvas.setPen(m_pass.colour(item));
        m_canvas.line(x, G + 21, x, 20);
        m_canvas.setFontColour(m_pass.colour(item));
    }

    // Values of point k, frequency first; the frequency with `precision` significant digits.
    void writeRow(const RowControls& row, int k, int precision) {
        // Must keep the order of names[1] to names[6], since the loop pairs them by position.
        const double values[6] = {m_v.SwrRatio[k], m_v.ZAbsOhm[k], m_v.LossDb[k],
                                  m_v.PhaseDeg[k], m_v.RsOhm[k], m_v.XsOhm[k]};
        write(row.names[0], megahertz(m_loc, m_v.FreqHz[k], precision));
        for (int i = 0; i < 6; ++i) write(row.names[i + 1], N(m_loc, values[i], 18, 2));
    }

    void clearRow(const RowControls& row) {
        for (const char* name : row.names) write(name, "");
    }

    void memoLine() {
        if (!m_screen || !m_v.MemoOn || !(m_v.MemoRatio != 0)) return;
        m_canvas.setPen(m_pass.colour(ColorFrame));
        m_canvas.setFontColour(m_pass.colour(ColorFrame));
        // With GraphHeight 440 and MemoRatio 2 the scales are 400 rows high and the line falls on
        // row 400 / 2 + 20 = 220.
        const long double height = m_v.GraphHeight - 40;
        // A ratio of 0 cannot come from a click; keep the row within the canvas anyway.
        const int y = int(std::clamp<int64_t>(platform::roundHalfEven(height / m_v.MemoRatio), -32767, 32767)) + 20;
        m_canvas.line(46, y, H, y);
        // Near the top the text goes under the line, because 14 rows above it would run into the
        // plot's upper edge.
        m_canvas.textOut(48, y < 35 ? y + 2 : y - 14, qtext(memoLineText(m_v, y)));
    }

    // A marker line with its label, and its row of boxes: cleared when the marker is off,
    // left alone on an image-file or printer pass.
    void marker(bool shown, int index, ColorItem item, const RowControls& row, int labelLeft,
                int frequencyDigits, const char* label) {
        if (!shown) {
            clearRow(row);
            return;
        }
        if (!m_screen) return;
        const int k = pointAt(m_v, index);
        const int x = markerX(k);
        verticalLine(item, x);
        // In the left half of the plot the label stands right of the line, otherwise it starts
        // labelLeft pixels to the left, which keeps it within the axes.
        m_canvas.textOut(H > 2 * x ? x + 3 : x - labelLeft, 22, QString::fromLatin1(label));
        writeRow(row, k, frequencyDigits);
    }

    void reactance() {
        if (!m_c.TraceM1 || !m_c.TraceM2) {
            // The sign of the reactance is known only from two markers.
            write("LabelXsM", "| Xs |");
            write("LabelXlM", "---");
            write("EditXlM1", "");
            write("EditXlM2", "");
            return;
        }
        const int k1 = pointAt(m_v, m_v.M1Index), k2 = pointAt(m_v, m_v.M2Index);
        // A value falling from M1 to M2, such as 120 then 80, counts as inductive and selects
        // LMicroH for both boxes; equal values count as capacitive.
        const bool inductive = m_v.CPicoF[k1] > m_v.CPicoF[k2];
        const double* values = inductive ? m_v.LMicroH : m_v.CPicoF;
        write("LabelXsM", inductive ? "| Xs | +j" : "| Xs | -j");
        write("LabelXlM", inductive ? "Xl to µH" : "Xc to pF");
        write("EditXlM1", N(m_loc, values[k1], 18, 2));
        write("EditXlM2", N(m_loc, values[k2], 18, 2));
    }

    void bandwidthAndQ() {
        if (!m_c.TraceM1 || !m_c.TraceM2) {
            write("EditBw", "");
            write("EditQ", "");
            return;
        }
        const long double f1 = m_v.FreqHz[pointAt(m_v, m_v.M1Index)];
        const long double f2 = m_v.FreqHz[pointAt(m_v, m_v.M2Index)];
        const long double bandwidth = std::fabs(f1 - f2);
        const long double centre = std::fabs(f1 + f2) / 2;
        write("EditBw", N(m_loc, bandwidth, 18, 0));
        // The small addend keeps the division finite with both markers on one point. Markers at
        // 7.0 and 7.2 MHz give 7100000 / 200000, a Q of 35.5.
        write("EditQ", N(m_loc, centre / (bandwidth + 0.0001L), 18, 2));
    }

    // The same length the velocity-factor edit shows.
    void cableLength() {
        if (m_v.ModeIndex == 2) write("EditLong", N(m_loc, cableLengthMetres(m_v, m_v.Velocity), 18, 2));
    }

    void cableLoss() {
        if (m_v.ModeIndex != 1) return;
        // The return loss halved: one way through the cable.
        const long double a = m_v.LossDb[pointAt(m_v, m_v.M1Index)] / 2.0L;
        const long double b = m_v.LossDb[pointAt(m_v, m_v.M2Index)] / 2.0L;
        // Sorting makes the result independent of which marker is which: return losses of 6 and 8
        // dB give 3, 4 and a mean of 3.5.
        const long double low = std::min(a, b), high = std::max(a, b);
        write("EditPerteMini", N(m_loc, low, 18, 2));
        write("EditPerteMaxi", N(m_loc, high, 18, 2));
        write("EditPerteMoyenne", N(m_loc, (low + high) / 2, 18, 2));
    }

    void swrMinimum() {
        if (!m_c.TraceMini) {
            clearRow(kMinRow);
            return;
        }
        if (!m_screen) return;
        m_v.SwrMinIndex = uint16_t(swrMinimumIndex(m_v));
        const int k = m_v.SwrMinIndex;
        const int x = markerX(k);
        verticalLine(ColorSwrMini, x);
        const bool left = H > 2 * x;
        m_canvas.textOut(left ? x + 3 : x - 28, 22, QStringLiteral("SWR"));
        m_canvas.textOut(left ? x + 3 : x - 22, 35, QStringLiteral("Mini"));
        writeRow(kMinRow, k, 18);
        if (m_c.GrosSWR) bigReadout(k, kLime);
    }

    // The backgrounds are those of the matching rows of boxes in the main window.
    void bigReadout(int index, uint32_t background) {
        const int k = pointAt(m_v, index);
        m_canvas.setBrush(GraphCanvas::paletteColour(background));
        m_canvas.setFontColour(qRgb(0, 0, 0));
        m_canvas.setFontCellHeight(42);
        m_canvas.textOut(58, 25,
                         qtext(" " + N(m_loc, m_v.FreqHz[k], 18, 0) + " -> " + N(m_loc, m_v.SwrRatio[k], 18, 2) + " "));
        // Brush and small font are restored because later labels rely on them; the font colour
        // stays black, so a later text step must set its own.
        m_canvas.setBrush(m_pass.colour(ColorBottom));
        m_canvas.setSmallTextFont();
    }

    Variables& m_v;
    const GraphControls& m_c;
    GraphPass& m_pass;
    GraphCanvas& m_canvas;
    GraphReadouts& m_out;
    const int G, H;
    const bool m_screen;
    const platform::NumberLocale m_loc;
};

}  // namespace

std::string calculatorLabelText(const Variables& v) {
    return "F : " + megahertz(numberLocaleFor(v), v.FreqHz[pointAt(v, v.M1Index)], 18) + " Mhz (M1)";
}

void calculatorLabelStep(const Variables& v, const GraphControls& controls, GraphReadouts& out) {
    // When the main window is not active, CalculatorLabel is left untouched.
    if (controls.MainWindowActive) out.CalculatorLabel = calculatorLabelText(v);
}

void readoutStepsAfterCurves(GraphPass& pass, GraphReadouts& out) { Readouts(pass, out).run(); }

// Undoes the row calculation of memoLine: at GraphHeight 440, row 220 gives r = 200 / 400 = 0.5.
// With an RLScale of 40 that reads as an SWR of about 3.2 and 20 dB, then 90° and 250 ohms on the
// half range, or 0° and 0 / 250 ohms otherwise.
std::string memoLineText(const Variables& v, int y) {
    // The line's height as a fraction of the scales: 0 at the bottom, 1 at the top.
    const long double r = (long double)(v.GraphHeight - y - 20) / (v.GraphHeight - 40);
    const long double scale = v.RLScale;
    std::string s = "Swr " + F(numberLocaleFor(v), std::pow(10.0L, r), 8, 1) + ", " + I(scale - scale * r) + " dB, ";
    if (v.PhaseHalfRange) {
        s += I(180 * r) + "° ," + I(500 * r) + " ohms";
    } else {
        // The Xs value on its -500..500 scale, then |Z| and Rs on their 0..500 one.
        s += platform::formatI(platform::roundHalfEven(360 * r) - 180) + "° ," +
             platform::formatI(platform::roundHalfEven(1000 * r) - 500) + " / " + I(500 * r) + " ohms";
    }
    return (y < 35 ? "Memo " : "Memo = ") + s;
}

// Searches from point 1; point 0 is only the fallback when no ratio is below 200. The strict
// comparison keeps the first of equal minima, so 3.0, 1.4, 1.4 at points 1 to 3 returns 2.
int swrMinimumIndex(const Variables& v) {
    int index = 0;
    double lowest = 200.0;
    for (int i = 1; i <= pointLimit(v); ++i) {
        if (v.SwrRatio[i] < lowest) {
            index = i;
            lowest = v.SwrRatio[i];
        }
    }
    return index;
}

}  // namespace analyser
