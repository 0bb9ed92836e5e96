#pragma once
// Base of the dialogs shown modeless over a disabled main window. Showing one disables
// the main window; hiding it, however that happens (OK, Cancel, the close button,
// Escape, an error path, destruction), enables the main window again.
//
// The dialog is a top-level window with no parent widget: a child of the main window
// would be disabled along with it. It stays above the main window through the window
// system's transient parent, which carries no disabling.
//
// Each time it is shown it is centred on the main window:
// top := main top + Round((main height - own height) / 2), left likewise, then moved as
// little as keeps it wholly on the main window's screen.
// Its caption is "Divo dizuVOZ" unless the dialog sets its own.
//
// Enter presses the push button that has the focus, else the dialog's default button
// (QPushButton::setDefault), else nothing. No push button is "auto default": the toolkit
// would otherwise make the first one take Enter from the edits and lists of a dialog
// that has no default button.
#include <QDialog>

#include "analyser/ui/main_window_actions.h"

namespace analyser::ui {

class ModelessDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModelessDialog(MainWindowActions& main);
    ~ModelessDialog() override;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Runs as the dialog is about to show, before it takes its size: where a dialog sets
    // its texts, so that its size, and its place over the main window, follow from them.
    virtual void aboutToShow() {}
    // The window this dialog disables while shown: the main window by default.
    virtual void setCallerEnabled(bool enabled);

    MainWindowActions& m_main;

private:
    void centreOnMainWindow();
    void fitContents();
    void setButtonsEnterBehaviour();

    bool m_buttonsEnterSet = false;   // done at the first showing
};

}  // namespace analyser::ui
