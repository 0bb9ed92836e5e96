// The uploader's start-up, run as its main runs it: Qt's own dialogs in the desktop's
// language, and the program's messages in message boxes that its user sees.
#include "uploader/ui/start_up.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "testing/french_desktop.h"
#include "testing/message_box_watch.h"
#include "testing/qt_application.h"
#include "testing/temp_dir.h"
#include "uploader/ui/main_window.h"
#include "uploader/ui/settings_store.h"

namespace {

// The uploader's dialog that picks a HEX file: Qt's own, as it shows on Linux.
std::string openFileDialog() {
    QFileDialog dialog(nullptr, QString());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!buttons) return "<not Qt's own file dialog>";
    return testsupport::textOf(buttons->button(QDialogButtonBox::Open)) + " / " +
           testsupport::textOf(buttons->button(QDialogButtonBox::Cancel));
}

}  // namespace

TEST(UploaderStartUp, ShowsQtsOwnDialogsInTheDesktopLanguage) {
    const auto texts = testsupport::toolkitTextsAroundStartUp(uploader::ui::startUp, openFileDialog);
    ASSERT_EQ(texts.desktopLanguage, QLocale::French);
    ASSERT_EQ(texts.before, "&Open / Cancel") << "a translation installed before is still in use";
    EXPECT_EQ(texts.after, "&Ouvrir / Annuler") << "the start-up did not put Qt's own texts in the desktop's language";
}

// Without the boxes the user would never learn why no port is ticked: the message that the
// stored port could not be opened would go to standard error.
TEST(UploaderStartUp, TheProgramsMessagesShowInMessageBoxes) {
    uploader::ui::startUp(testsupport::testApplication());
    testsupport::TempDir folder("uploader-start-up");
    // The stored port, COM3, is a device that is gone.
    uploader::ui::Settings settings(QString::fromStdString(folder.file("Viverav.ini")));
    settings.writeComMap({{3, folder.file("ttyGone")}});
    settings.WriteString("Comm", "CommPort", "COM3");

    testsupport::MessageBoxWatch boxes({QMessageBox::Ok});
    platform::CatalogueSources onlyMapped;   // the machine's own devices stay out of the test
    onlyMapped.systemPorts = false;
    onlyMapped.extraFromEnvironment = false;
    onlyMapped.byIdDirectory.clear();
    uploader::ui::TForm1 window(settings, onlyMapped);
    window.show();   // opens the stored port

    ASSERT_EQ(boxes.shown.size(), 1u) << "the message went to standard error";
    EXPECT_EQ(boxes.shown[0].text, "Port already in use!!!\n\nCannot open COM3 (" + folder.file("ttyGone") +
                                       "): " + std::strerror(ENOENT));
    EXPECT_EQ(boxes.shown[0].caption, "Viverav");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Ok);
}
