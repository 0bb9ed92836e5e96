#pragma once
// The Qt message box behind the message hook.
#include <QString>

namespace platform {

// Shows every message from now on in a modal QMessageBox owned by the active window, or
// when none is active by a shown window that takes input (so the box stays in front of
// the window it blocks): the kind's icon, the requested buttons, the message's caption or else defaultCaption.
void installMessageBoxes(const QString& defaultCaption);

}  // namespace platform
