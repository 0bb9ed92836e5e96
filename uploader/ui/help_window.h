#pragma once
// The help text of the program: what it does, how to use it, its settings and its ports.
#include <QDialog>

namespace uploader::ui {

extern const char* const kHelpText;  // HTML

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
};

}  // namespace uploader::ui
