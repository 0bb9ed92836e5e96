/*
 * Turns a request into a QFileDialog that lives for one modal call, and returns a single path or
 * nothing. Opening and saving share one routine and differ only in the mode they pass. The
 * request's filter text goes through qtNameFilter first, whose lines are then split into Qt's list
 * of filters.
 */
#include "analyser/ui/file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace analyser::ui {

namespace {

class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(QWidget* parent, const FileDialogRequest& request) override {
        return run(parent, request, QFileDialog::AcceptOpen);
    }
    std::optional<QString> saveFile(QWidget* parent, const FileDialogRequest& request) override {
        return run(parent, request, QFileDialog::AcceptSave);
    }

private:
    static std::optional<QString> run(QWidget* parent, const FileDialogRequest& request,
                                      QFileDialog::AcceptMode mode) {
        QFileDialog dialog(parent, request.title);
        dialog.setAcceptMode(mode);
        // Opening accepts only a file that exists; saving must also accept a new name.
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        dialog.setNameFilters(qtNameFilter(request.filter).split('\n'));
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.setSizeGripEnabled(true);
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};

}  // namespace

// Created on first use and kept until the program ends; callers do not own it.
FileDialogs& qtFileDialogs() {
    static QtFileDialogs dialogs;
    return dialogs;
}

QString qtNameFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Steps through description and pattern pairs. "Text|*.ext" gives "Text (*.ext)", and a last
    // description without a pattern stays as it is.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString pattern = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (!pattern.isEmpty() && !description.contains('(' + pattern + ')'))
            description += " (" + pattern + ')';
        if (!description.isEmpty()) filters << description;
    }
    return filters.join('\n');
}

}  // namespace analyser::ui
