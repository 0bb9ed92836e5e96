/*
 * Names the print job and paints one image, stretched, inside the page's margins.
 */
#include "analyser/ui/graph_printer.h"

#include <QPainter>
#include <QPrinter>

namespace analyser::ui {

std::string printJobTitle(const std::string& graphTitle) { return "Divo DizuVOZ  " + graphTitle; }

QRect printTargetRect(int pageWidth, int pageHeight) {
    constexpr int kMargin = 80;
    // QRect's corner points are inclusive, hence the -1: a 1000-pixel width spans 80 to 919,
    // leaving 80 each side.
    return QRect(QPoint(kMargin, kMargin), QPoint(pageWidth - kMargin - 1, pageHeight - kMargin - 1));
}

bool printStretched(QPrinter& printer, const QImage& bitmap) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.drawImage(printTargetRect(printer.width(), printer.height()), bitmap);
    return painter.end();
}

}  // namespace analyser::ui
