#include "analyser/ui/dialogs/modeless_dialog.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

#include "analyser/ui/on_screen.h"
#include "platform/text/rounding.h"

namespace analyser::ui {

ModelessDialog::ModelessDialog(MainWindowActions& main) : QDialog(nullptr), m_main(main) {
    setWindowTitle("Divo dizuVOZ");
}

// Qt's destructor hides the window without calling setVisible.
ModelessDialog::~ModelessDialog() {
    if (isVisible()) setCallerEnabled(true);
}

void ModelessDialog::setCallerEnabled(bool enabled) { m_main.setMainEnabled(enabled); }

void ModelessDialog::setVisible(bool visible) {
    if (visible == isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    if (visible) {
        setCallerEnabled(false);
        QWidget* owner = m_main.mainWindow();
        if (owner && owner->windowHandle()) {
            create();
            windowHandle()->setTransientParent(owner->windowHandle());
        }
        aboutToShow();
        fitContents();
        if (!m_buttonsEnterSet) setButtonsEnterBehaviour();
    }
    QDialog::setVisible(visible);
    if (!visible) setCallerEnabled(true);
}

// No button is "auto default" (see the header), from before the toolkit, as the dialog
// shows, looks for one to make the default. The dialog's buttons all exist by its first
// showing.
void ModelessDialog::setButtonsEnterBehaviour() {
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    m_buttonsEnterSet = true;
}

// A first showing sizes the window from its layout; a later one keeps the size the window
// had, grown where its texts now need more.
void ModelessDialog::fitContents() {
    if (!layout() || !testAttribute(Qt::WA_Resized)) return;
    layout()->activate();
    QSize needed = size().expandedTo(minimumSizeHint());
    if (hasHeightForWidth()) needed.setHeight(std::max(needed.height(), heightForWidth(needed.width())));
    resize(needed);
}

void ModelessDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) centreOnMainWindow();
}

void ModelessDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (enter && focused && !(event->modifiers() & ~Qt::KeypadModifier)) {
        focused->click();   // a control with the focus is enabled
        return;
    }
    QDialog::keyPressEvent(event);   // Enter: the default button; Esc: reject
}

void ModelessDialog::centreOnMainWindow() {
    const QWidget* owner = m_main.mainWindow();
    if (!owner) return;
    const QRect main = owner->frameGeometry();
    const QRect own = frameGeometry();
    const auto half = [](int difference) {
        return static_cast<int>(platform::roundHalfEven(difference / 2.0L));
    };
    const QPoint centred(main.left() + half(main.width() - own.width()), main.top() + half(main.height() - own.height()));
    // A main window partly off its screen must not take the dialog's buttons with it.
    moveOntoScreenOf(*this, centred, *owner);
}

}  // namespace analyser::ui
