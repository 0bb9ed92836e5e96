#pragma once
// What the analyser's main does before it builds its windows, in a function of its own so
// that a test can run it as main does.
class QApplication;

namespace analyser::ui {

// Names the application, shows the program's messages in Qt's message boxes and puts
// Qt's own dialogs in the desktop's language.
void startUp(QApplication& app);

}  // namespace analyser::ui
