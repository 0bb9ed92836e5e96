#pragma once
// What the viewer's main does before it builds its window, in a function of its own so
// that a test can run it as main does.
class QApplication;

namespace viewer {

// Names the application, shows the program's messages in Qt's message boxes and puts
// Qt's own texts in the desktop's language. Number texts need nothing here: the viewer
// reads and writes every one of them with "." itself, whatever the locale.
void startUp(QApplication& app);

}  // namespace viewer
