#pragma once
// Every message box of the viewer goes through here, so that tests capture the text
// instead of blocking on a modal box. Without a hook a QMessageBox is shown.
#include <functional>

#include <QString>

namespace viewer {

enum class MessageKind { Error, Warning, Information };

using MessageHook = std::function<void(MessageKind kind, const QString& caption, const QString& text)>;

void SetMessageHook(MessageHook hook);   // an empty hook restores the message box
void ShowMessage(MessageKind kind, const QString& caption, const QString& text);

// The class library's caption for an error box.
inline const char* const kErrorCaption = "Fout";

}  // namespace viewer
