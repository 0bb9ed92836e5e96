#include "analyser/ui/widgets/measurement_picture.h"

#include <QPainter>
#include <QStyle>

namespace analyser::ui {

// Where the label would draw its picture, as an enabled label draws it.
void MeasurementPicture::paintEvent(QPaintEvent* event) {
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const int m = margin();
    style()->drawItemPixmap(&painter, contentsRect().adjusted(m, m, -m, -m),
                            static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())), picture);
}

}  // namespace analyser::ui
