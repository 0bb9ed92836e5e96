/*
 * Names an already constructed QApplication, then installs the message boxes under the same name
 * and the toolkit's translation.
 */
#include "uploader/ui/start_up.h"

#include <QApplication>

#include "platform/dialogs/message_box.h"
#include "platform/dialogs/toolkit_translation.h"

namespace uploader::ui {

void startUp(QApplication& app) {
    app.setApplicationName("Viverav");
    platform::installMessageBoxes("Viverav");
    platform::installToolkitTranslation();
}

}  // namespace uploader::ui
