#include "platform/dialogs/toolkit_translation.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "testing/french_desktop.h"

namespace {

using testsupport::startOnFrenchDesktop;
using testsupport::textOf;

std::string buttonText(const QMessageBox& box, QMessageBox::StandardButton which) {
    return textOf(box.button(which));
}

}  // namespace

TEST(ToolkitTranslation, FileDialogsAndMessageBoxButtonsFollowTheDesktopLanguage) {
    startOnFrenchDesktop();
    ASSERT_EQ(QLocale::system().language(), QLocale::French);
    ASSERT_TRUE(platform::installToolkitTranslation())
        << "no French translation of Qt in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
        << " (package qt6-translations-l10n)";

    // Built as the programs build theirs: Qt's own dialog, which is what they show on Linux.
    struct FileCase {
        QFileDialog::AcceptMode mode;
        QDialogButtonBox::StandardButton accept;
        std::string acceptText;
    };
    for (const FileCase& c : {FileCase{QFileDialog::AcceptOpen, QDialogButtonBox::Open, "&Ouvrir"},
                              FileCase{QFileDialog::AcceptSave, QDialogButtonBox::Save, "&Enregistrer"}}) {
        SCOPED_TRACE(c.acceptText);
        QFileDialog dialog(nullptr, "Open Data .VNA");
        dialog.setAcceptMode(c.mode);
        dialog.setFileMode(c.mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr) << "not Qt's own file dialog";
        EXPECT_EQ(textOf(buttons->button(QDialogButtonBox::Cancel)), "Annuler");
        EXPECT_EQ(textOf(buttons->button(c.accept)), c.acceptText);
        EXPECT_EQ(textOf(dialog.findChild<QLabel*>("lookInLabel")), "Voir dans :");
    }

    // Every button the message boxes of the programs offer whose French differs from the English.
    const QMessageBox box(QMessageBox::Question, "Divo dizuVOZ", "?",
                          QMessageBox::Retry | QMessageBox::Ignore | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(buttonText(box, QMessageBox::Retry), "Réessayer");
    EXPECT_EQ(buttonText(box, QMessageBox::Ignore), "Ignorer");
    EXPECT_EQ(buttonText(box, QMessageBox::Cancel), "Annuler");
    EXPECT_EQ(buttonText(box, QMessageBox::Yes), "&Oui");
    EXPECT_EQ(buttonText(box, QMessageBox::No), "&Non");
}

// Swedish comes only as the older all-in-one qt_sv.qm, which still names the file dialog's
// fields. The translation installed last is asked first, so this holds whether or not the
// French one is installed already.
TEST(ToolkitTranslation, LanguageShippedOnlyAsTheAllInOneCatalogueIsFoundToo) {
    startOnFrenchDesktop();
    ASSERT_TRUE(platform::installToolkitTranslation(QLocale(QLocale::Swedish, QLocale::Sweden)));
    const QFileDialog dialog(nullptr, "Open Data .VNA");
    EXPECT_EQ(textOf(dialog.findChild<QLabel*>("fileNameLabel")), "Fil&namn:");
}
