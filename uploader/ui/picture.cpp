/*
 * Paints the picture from shapes on a 16 by 16 grid scaled to the requested size; later shapes
 * cover earlier ones, so the body must precede its dot and lettering.
 */
#include "uploader/ui/picture.h"

#include <QPainter>

namespace uploader::ui {

QPixmap ProgramPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = size / 16.0;
    // Pins: eight a side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 170, 170));
    for (int i = 0; i < 4; ++i) {
        // The left edges fall at 4, 6.4, 8.8 and 11.2 units; the upper pin ends at 3.5 and the
        // lower starts at 12.5, exactly where the body's edges lie.
        p.drawRect(QRectF(u * (4 + 2.4 * i), u * 1.5, u * 1.0, u * 2));
        p.drawRect(QRectF(u * (4 + 2.4 * i), u * 12.5, u * 1.0, u * 2));
    }
    p.setBrush(QColor(40, 40, 48));
    p.drawRoundedRect(QRectF(u * 3, u * 3.5, u * 10, u * 9), u, u);
    p.setBrush(QColor(0, 90, 200));
    p.drawEllipse(QPointF(u * 4.8, u * 5.3), u * 0.7, u * 0.7);
    // The serial line: a few bits running out of the chip.
    p.setPen(QPen(QColor(0, 160, 80), u * 0.8));
    p.drawLine(QPointF(u * 13, u * 8), QPointF(u * 15.5, u * 8));
    p.setPen(QPen(Qt::white, u * 0.5));
    p.drawText(QRectF(u * 3, u * 6, u * 10, u * 5), Qt::AlignCenter, "AVR");
    return pixmap;
}

}  // namespace uploader::ui
