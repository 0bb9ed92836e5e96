// Each program's start-up, run as its main runs it on a French desktop, must leave Qt's own
// dialogs in French: a start-up that no longer installs the translation fails here.
#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "analyser/ui/start_up.h"
#include "platform/dialogs/tests/french_desktop.h"
#include "uploader/ui/start_up.h"
#include "viewer/ui/plain_edit.h"
#include "viewer/ui/start_up.h"

namespace {

using platform::test::startOnFrenchDesktop;
using platform::test::text;

// Takes back every translation the application holds (each is the application's child), so
// that each program's start-up is seen on its own and not through one installed before.
void removeTranslations(QApplication& app) {
    for (QTranslator* translator : app.findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// The analyser's box for a missing port, which asks whether to retry or ignore.
std::string retryIgnoreBox() {
    const QMessageBox box(QMessageBox::Question, "Divo dizuVOZ", "?", QMessageBox::Retry | QMessageBox::Ignore);
    return text(box.button(QMessageBox::Retry)) + " / " + text(box.button(QMessageBox::Ignore));
}

// The viewer's message boxes offer OK alone, the same word in French; the standard menu
// of its edit boxes is the toolkit's text it shows.
std::string editBoxMenu() {
    viewer::TEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QList<QAction*> actions = menu->actions();
    return actions.isEmpty() ? "<no menu>" : actions.front()->text().section('\t', 0, 0).toStdString();
}

// The uploader's dialog that picks a HEX file: Qt's own, as it shows on Linux.
std::string openFileDialog() {
    QFileDialog dialog(nullptr, QString());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!buttons) return "<not Qt's own file dialog>";
    return text(buttons->button(QDialogButtonBox::Open)) + " / " + text(buttons->button(QDialogButtonBox::Cancel));
}

struct ProgramCase {
    std::string program;
    std::function<void(QApplication&)> startUp;
    std::function<std::string()> toolkitText;   // of a dialog or control the program shows
    std::string english;
    std::string french;
};

}  // namespace

TEST(ProgramStartUp, EachProgramShowsQtsOwnDialogsInTheDesktopLanguage) {
    QApplication& app = startOnFrenchDesktop();
    ASSERT_EQ(QLocale::system().language(), QLocale::French);

    const ProgramCase cases[] = {
        {"analyser", analyser::ui::startUp, retryIgnoreBox, "Retry / Ignore", "Réessayer / Ignorer"},
        {"viewer", viewer::startUp, editBoxMenu, "&Undo", "&Annuler"},
        {"uploader", uploader::ui::startUp, openFileDialog, "&Open / Cancel", "&Ouvrir / Annuler"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.program);
        removeTranslations(app);
        ASSERT_EQ(c.toolkitText(), c.english) << "a translation installed before is still in use";
        c.startUp(app);
        EXPECT_EQ(c.toolkitText(), c.french) << "the start-up did not put Qt's own texts in the desktop's language";
    }
    removeTranslations(app);
}
