#pragma once
// Drawing of the viewer's plot into an image: background, frame and the four scales,
// the curves of a point list, the marker and lowest-SWR lines. W and H are the image's
// size (the panel's); the margins are those of plot_geometry.h.
#include <QImage>

#include "viewer/core/point_pass.h"
#include "viewer/core/vna_list.h"

namespace viewer {

struct PlotColours {
    static QColor Background() { return {0, 0, 56}; }
    static QColor Swr() { return {224, 48, 48}; }
    static QColor ReturnLoss() { return {96, 96, 255}; }
    static QColor Phase() { return {225, 0, 203}; }
    static QColor Z() { return {202, 202, 0}; }
    static QColor Xs() { return {192, 192, 192}; }
    static QColor Rs() { return {255, 128, 0}; }
    static QColor Frame() { return {0, 128, 0}; }
    static QColor SwrGrid() { return {128, 0, 0}; }
    static QColor PhaseGrid() { return {136, 0, 122}; }
    static QColor ZGrid() { return {125, 122, 0}; }
    static QColor Marker() { return {0, 0, 255}; }
    static QColor LowestSwr() { return {0, 255, 0}; }
};

struct CurveChoice {
    bool Swr = true;
    bool ReturnLoss = false;
    bool Phase = true;
    bool Z = true;
    bool Xs = false;
    bool Rs = false;
};

// An image of the panel's size in 24-bit colour (stored 32 bits a pixel, which the raster
// engine draws directly, without converting through a thread pool).
QImage NewPlotImage(int width, int height);
void DrawAxes(QImage& image);
// The checked curves in the order SWR, return loss, phase, Z, Xs, Rs.
void DrawCurves(QImage& image, const TVNAList& list, const CurveChoice& curves);
// Dashed marker lines with "m1"/"m2" below the bottom line, and the lowest-SWR line, for
// the indexes that name a point of a list of n points.
void DrawMarkerLines(QImage& image, const MarkerState& markers, int32_t n);

}  // namespace viewer
