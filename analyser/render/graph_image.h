#pragma once
// The graph as the BMP and PNG files hold it (the File menu's MSauverBmp and MSauverPNG):
// a 1024 x 768 8-bit palette image in the image colours, without markers or read-outs.
#include <QImage>
#include <string>

#include "analyser/core/variables.h"
#include "analyser/render/draw_graph.h"

namespace analyser {

// One DrawGraph pass for the image target (GraphTitle at the top left), as a
// Format_Indexed8 image with the halftone palette, ready for platform/image's writers.
// SaveImageFlag is set for the pass and false afterwards however the pass ends, so no
// later redraw renders for a file by mistake.
QImage renderGraphImage(Variables& vars, const GraphControls& controls);

// GraphTitle of a saved image: modeName + " : " + the path relative to appDir for a file
// in it or below it ("img/x.bmp"), the whole path for a file elsewhere.
std::string imageGraphTitle(const std::string& modeName, const std::string& appDir, const std::string& path);

}  // namespace analyser
