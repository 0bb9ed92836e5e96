/*
 * Builds the fixed-size window in one pass: a heading with the picture, the credits, then a
 * read-only note. The version text is filled in last, by a helper that can also show the window.
 * The caller must therefore know whether this version is new before it constructs the window,
 * which is why main shows the main window first.
 */
#include "uploader/ui/about_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "uploader/ui/main_window.h"
#include "uploader/ui/picture.h"

namespace uploader::ui {

TForm2::TForm2(int newVersion, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form2");
    setWindowTitle("About");
    setFixedSize(334, 475);

    // Widgets are made without a parent; the layouts hand them to this window, which then deletes
    // them.
    auto* column = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    Label1 = new QLabel;
    Label1->setObjectName("Label1");
    QFont big = Label1->font();
    big.setPointSize(18);
    big.setBold(true);
    Label1->setFont(big);
    auto* icon = new QLabel;
    icon->setObjectName("Icon");
    icon->setPixmap(ProgramPicture(64));
    head->addWidget(Label1, 1);
    head->addWidget(icon);
    column->addLayout(head);

    auto* credits = new QLabel(
        "AVR serial bootloader uploader\n"
        "Flash and EEPROM from Intel HEX files,\n"
        "boot lock bits, and a serial monitor.\n\n"
        "Vovira");
    credits->setObjectName("Credits");
    column->addWidget(credits);

    auto* note = new QPlainTextEdit;
    note->setObjectName("Note");
    note->setReadOnly(true);
    note->setPlainText(
        "Reset the target with \"BootLoad on Reset\" ticked: the bootloader announces itself, "
        "and every flash page, EEPROM byte and the lock bits go out as the target asks for them. "
        "Each step is written to the message list of the main window.\n\n"
        "The file is read again at each start of programming, so a new build is picked up "
        "without choosing the file again.");
    column->addWidget(note, 1);

    // Must follow the creation of Label1, which FormCreate writes to.
    FormCreate(newVersion);
}

// Showing before the text is set does no harm to the display, since painting waits for the event
// loop.
void TForm2::FormCreate(int newVersion) {
    if (newVersion == 1) show();
    Label1->setText(QString("Viverav V:") + kProgramVersion);
}

}  // namespace uploader::ui
