#pragma once
#include <QPixmap>

namespace uploader::ui {

// The program's picture (a chip on a serial line), drawn at the given size in pixels;
// used for the window icon, the main window's corner and the About window.
QPixmap ProgramPicture(int size);

}  // namespace uploader::ui
