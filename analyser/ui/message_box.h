#pragma once
// The Qt message box behind the analyser's message hook.
namespace analyser::ui {

// Installs the handler that shows every analyser message in a modal QMessageBox
// (caption "Divo dizuVOZ", the kind's icon, the requested buttons).
void installMessageBoxHandler();

}  // namespace analyser::ui
