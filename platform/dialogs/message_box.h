#pragma once
// The Qt message box behind the message hook.
#include <QString>

namespace platform {

// Shows every message from now on in a modal QMessageBox over the active window: the
// kind's icon, the requested buttons, the message's caption or else defaultCaption.
void installMessageBoxes(const QString& defaultCaption);

}  // namespace platform
