#pragma once
// The printed graph: the job's name and the page's drawing, on a printer of the system
// (Qt PrintSupport, which asks CUPS).
#include <QImage>
#include <QRect>
#include <string>

class QPrinter;

namespace analyser::ui {

// The job's name: the product, two blanks, then the user's title (which may be empty).
std::string printJobTitle(const std::string& graphTitle);

// Where the bitmap goes on a page of pageWidth x pageHeight device pixels: 80 pixels in
// from every edge.
QRect printTargetRect(int pageWidth, int pageHeight);

// One document of one page: the bitmap stretched over printTargetRect of the printer's
// page (its aspect ratio is not kept). False when the printer refused to start.
bool printStretched(QPrinter& printer, const QImage& bitmap);

}  // namespace analyser::ui
