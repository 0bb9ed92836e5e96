#pragma once
// Every message box of the uploader goes through here, so that tests can take the text
// instead of blocking on a modal box.
#include <QString>
#include <functional>

namespace uploader::ui {

using MessageBoxHook = std::function<void(const QString& caption, const QString& text)>;

// Shows an OK box without icon (or hands the text to the hook, when one is set).
void ShowMessage(const QString& caption, const QString& text);
// Replaces the box; an empty function restores it. Returns the previous hook.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace uploader::ui
