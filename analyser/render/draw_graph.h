#pragma once
// The analyser's graph: axes, scales, grid, the six curves, frame, frequency scale and
// legend, drawn into a fresh bitmap on every call.
//
// DrawGraph needs a QGuiApplication (fonts). It runs on the window thread.
#include <QImage>

#include "analyser/core/graph_switches.h"
#include "analyser/core/variables.h"
#include "analyser/render/graph_canvas.h"
#include "analyser/render/graph_readouts.h"

namespace analyser {

// Target of one pass; also the column of Colors it draws with.
enum class RenderTarget : int { Screen = 0, ImageFile = 1, Printer = 2 };

struct GraphGeometry {
    RenderTarget Target = RenderTarget::Screen;
    int BitmapWidth = 0;   // pixels
    int BitmapHeight = 0;  // pixels
    int AxisRight = 0;     // x of the plot's right edge
    int AxisHeight = 0;    // height of every value scale, pixels; plot rows 20 .. AxisHeight + 21
};

// Target and geometry from SaveImageFlag / PrintFlag (PrintFlag wins were both set) and,
// for the screen, GraphWidth x GraphHeight.
GraphGeometry graphGeometryFor(const Variables& vars);

// What one pass hands to the read-out steps that run inside it.
struct GraphPass {
    Variables& Vars;
    const GraphControls& Controls;
    GraphGeometry Geometry;
    GraphCanvas& Canvas;
    // Colour of a Colors item in this pass's target column, through the palette.
    QRgb colour(ColorItem item) const;
};

// Draws one pass, with its marker lines, SWR minimum, memo line and big read-outs on the
// screen target, and returns its bitmap: Format_RGB32 whose every pixel is a colour of the
// halftone palette (platform::image::toHalftoneIndexed8 gives the exact 8-bit copy).
// Screen target: GraphWidth x GraphHeight; image file 1024 x 768; printer 1170 x 826.
// Writes PointsPerPixel, and SwrMinIndex on a screen pass that shows the minimum; the
// read-out texts go to `readouts` when given. Showing, saving or printing the bitmap, and
// clearing the flag that chose the target, are the caller's. A screen smaller than 148 x 41 pixels has no
// room for the scales: the bitmap is then only filled with the Bottom colour (empty for a
// size of 0) and PointsPerPixel and the read-outs are left alone.
QImage DrawGraph(Variables& vars, const GraphControls& controls, GraphReadouts* readouts = nullptr);

}  // namespace analyser
