#pragma once
// The windows' pictures: JPEG files built into the program, decoded with libjpeg.
#include <QPixmap>
#include <QString>

namespace analyser::ui {

// name is a file of analyser/pictures ("about.jpg"). A picture that cannot be decoded
// gives a null pixmap: the window then shows none.
QPixmap windowPicture(const QString& name);

}  // namespace analyser::ui
