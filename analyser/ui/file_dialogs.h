#pragma once
// The open and save dialogs of the main window's file commands. The application shows
// Qt's dialogs; tests put a stand-in in the environment that answers without a window.
#include <QString>
#include <optional>

class QWidget;

namespace analyser::ui {

struct FileDialogRequest {
    QString title;
    QString filter;          // as the language texts write it: "Text (*.ext)|*.ext"
    QString defaultSuffix;   // added to a typed name without one, e.g. "dizuVOZ"
    QString fileName;        // the name field's text when the dialog shows
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when cancelled. The save dialog asks before it
    // overwrites a file.
    virtual std::optional<QString> openFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const FileDialogRequest& request) = 0;
};

// Qt's own dialogs (resizable, no read-only box).
FileDialogs& qtFileDialogs();

// A filter of pairs "description|pattern[|description|pattern...]" in Qt's form, one
// filter per line: "Fichier dizuVOZ (*.dizuVOZ)|*.dizuVOZ" gives "Fichier dizuVOZ
// (*.dizuVOZ)". A description without its pattern in parentheses gets it added.
QString qtNameFilter(const QString& filter);

}  // namespace analyser::ui
