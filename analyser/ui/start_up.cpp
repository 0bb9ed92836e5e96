#include "analyser/ui/start_up.h"

#include <QApplication>

#include "platform/dialogs/message_box.h"
#include "platform/dialogs/toolkit_translation.h"

namespace analyser::ui {

void startUp(QApplication& app) {
    app.setApplicationName("Divo dizuVOZ");
    // The window captions are the program's own: no application name appended to them.
    app.setApplicationDisplayName(QString());
    platform::installMessageBoxes("Divo dizuVOZ");
    platform::installToolkitTranslation();
}

}  // namespace analyser::ui
