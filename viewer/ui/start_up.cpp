/*
 * Sets the names first, because installMessageBoxes is handed applicationDisplayName(), which
 * would otherwise fall back to the executable's name.
 */
#include "viewer/ui/start_up.h"

#include <QApplication>

#include "platform/dialogs/message_box.h"
#include "platform/dialogs/toolkit_translation.h"

namespace viewer {

void startUp(QApplication& app) {
    app.setApplicationName("Deziru VNA");
    app.setApplicationDisplayName("Deziru VNA");
    platform::installMessageBoxes(app.applicationDisplayName());
    platform::installToolkitTranslation();
}

}  // namespace viewer
