#pragma once
// The About window: program name and version, picture, credits and a note.
#include <QWidget>

class QLabel;

namespace uploader::ui {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    // newVersion: the main window's NewVersion; 1 opens the window at once.
    explicit TForm2(int newVersion, QWidget* parent = nullptr);

private:
    void FormCreate(int newVersion);
    QLabel* Label1 = nullptr;
};

}  // namespace uploader::ui
