// The language and colour windows against a fake main window.
#include <QColorDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "analyser/core/colours.h"
#include "analyser/core/language.h"
#include "analyser/ui/dialogs/form_couleurs.h"
#include "analyser/ui/dialogs/form_langue.h"
#include "analyser/ui/tests/fake_main_window_actions.h"
#include "analyser/ui/tests/window_harness.h"

using analyser::LangSlot;
using analyser::ui::AnalyserContext;
using analyser::ui::test::FakeMainWindowActions;
using analyser::ui::test::WindowHarness;

namespace {

// Two ways a settings file stops every write, root's too.
struct Unwritable {
    const char* name;
    bool folder;   // a folder in the file's place, else a read-only file
};
constexpr Unwritable kUnwritable[] = {{"a folder in its place", true}, {"a read-only file", false}};

// A write that got through would change these bytes, and stillAsMade compares all of them.
constexpr char kReadOnlyContent[] = "[Configure]\nkept=1\n";

// Puts the obstacle at name in place of the previous one.
void makeUnwritable(const WindowHarness& h, const QString& name, Unwritable how) {
    // The previous obstacle may be of either kind, so both removals are tried. QFile::remove
    // leaves a folder alone and rmdir leaves a file alone, and on the first pass both may find
    // nothing.
    QFile::remove(h.file(name));
    h.folder().rmdir(name);
    if (how.folder) {
        h.folder().mkdir(name);
    } else {
        h.writeReadOnlyFile(name, kReadOnlyContent);
    }
}

// The obstacle at name is as it was made: the folder, or the file with every byte.
bool stillAsMade(const WindowHarness& h, const QString& name, Unwritable how) {
    // For a folder only its kind is checked; for a file the content must match byte for byte.
    return how.folder ? QFileInfo(h.file(name)).isDir() : h.readFile(name) == kReadOnlyContent;
}

// Runs the real dialogs over a started application in temporary folders, but with a fake main
// window that records the calls made on it. SetUp gives the harness its program folder before
// start() and takes h.vars only afterwards. Each test gets its own fixture, while the passes of a
// loop inside one test share its variables, messages and recorded calls.
class OptionsDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.programDir = program.path() + "/";
        h.start();
        V = h.vars;
        main.window.show();
        // Drops anything reported during start(), so that a test can compare h.texts() with the
        // exact list its own dialog produced.
        h.messages.clear();
    }
    // Pairs the application's own context with the fake window, so the dialogs disable main.window
    // and their requests land in main.calls.
    AnalyserContext context() { return AnalyserContext{h.app->context(), main}; }
    // Counts since the fixture was made; a test that loops has to compare with an earlier count.
    long callsOf(const std::string& name) const { return std::count(main.calls.begin(), main.calls.end(), name); }

    testsupport::TempDir program;   // stands for the folder of the installed program
    // Declared after program and so destroyed before it, while the folder that programDir names
    // still exists.
    WindowHarness h;
    FakeMainWindowActions main;
    analyser::Variables* V = nullptr;
};

// One language file lies in the working folder and one in the program folder; the list merges them
// in name order and leaves out notes.txt.
TEST_F(OptionsDialogsTest, LanguageWindowListsBothFoldersAndOkStoresTheChosenName) {
    h.writeFile("Lng/Deutsch.lng", "");
    h.writeFile("Lng/notes.txt", "");
    program.writeFile("Lng/English.lng", "");
    TFormLangue langue(context());
    langue.show();
    EXPECT_FALSE(main.window.isEnabled());
    ASSERT_EQ(langue.FileListeLang->count(), 2);
    EXPECT_EQ(langue.FileListeLang->item(0)->text(), "Deutsch.lng");
    EXPECT_EQ(langue.FileListeLang->item(1)->text(), "English.lng");
    EXPECT_EQ(langue.BpCancel->text().toStdString(), V->LangText[LangSlot::Cancel].str());

    // Nothing chosen: OK cannot store an empty name.
    EXPECT_TRUE(langue.Label1->text().isEmpty());
    EXPECT_FALSE(langue.BpOK->isEnabled());
    // A disabled button ignores clicks, so the handler is called directly to show that it refuses
    // an empty choice by itself.
    langue.BpOKClick();
    EXPECT_TRUE(langue.isVisible());
    EXPECT_EQ(callsOf("applyCaptions"), 0);

    langue.FileListeLang->setCurrentRow(0);
    EXPECT_EQ(langue.Label1->text(), "Deutsch.lng");
    ASSERT_TRUE(langue.BpOK->isEnabled());
    QTest::mouseClick(langue.BpOK, Qt::LeftButton);
    EXPECT_EQ(V->LanguageFile, "Deutsch.lng");
    // The whole file is compared, so storing the language must add this one key and nothing else.
    EXPECT_EQ(h.readFile("Divo_dizuVOZ.ini").toStdString(), "[Configure]\nLanguage=Deutsch.lng\n");
    EXPECT_EQ(callsOf("applyCaptions"), 1);
    EXPECT_FALSE(langue.isVisible());
    EXPECT_TRUE(main.window.isEnabled());

    // Shown again: the list is read afresh and nothing is chosen.
    h.writeFile("Lng/Cymraeg.LNG", "");
    // The same window object is reused. The count goes from 2 to 3, not to 5, because the old
    // entries are cleared first, and the upper-case extension is accepted too.
    langue.show();
    EXPECT_EQ(langue.FileListeLang->count(), 3);
    EXPECT_TRUE(langue.FileListeLang->selectedItems().isEmpty());
    EXPECT_FALSE(langue.BpOK->isEnabled());
}

TEST_F(OptionsDialogsTest, LanguageWindowWithoutAnyLngFolderLeavesOnlyCancel) {
    TFormLangue langue(context());
    langue.show();
    // Two folders are searched, yet a single message covers both.
    EXPECT_EQ(h.texts(), std::vector<std::string>{"\" \\Language  \" Directory not found ! (6)"});
    EXPECT_FALSE(langue.BpOK->isEnabled());
    EXPECT_EQ(langue.FileListeLang->count(), 0);
    QTest::mouseClick(langue.BpCancel, Qt::LeftButton);
    EXPECT_FALSE(langue.isVisible());
    EXPECT_TRUE(main.window.isEnabled());
    EXPECT_FALSE(QFile::exists(h.file("Divo_dizuVOZ.ini")));
}

// The choice cannot be stored: reported once, nothing else changes, the window stays.
TEST_F(OptionsDialogsTest, LanguageWindowKeepsEverythingWhenTheSettingsCannotBeWritten) {
    program.writeFile("Lng/English.lng", "");
    // Both passes share one fixture, so the messages are cleared at the end of each and the
    // language is compared with its value at the start of the pass.
    for (const Unwritable how : kUnwritable) {
        SCOPED_TRACE(how.name);
        makeUnwritable(h, "Divo_dizuVOZ.ini", how);
        const std::string before = V->LanguageFile.str();
        TFormLangue langue(context());
        langue.show();
        langue.FileListeLang->setCurrentRow(0);
        langue.BpOKClick();
        // The literal is split after \xA9 because a hex escape takes every hex digit that follows,
        // and the c of "crire" would become part of it.
        EXPECT_EQ(h.texts(), std::vector<std::string>{"Impossible d'\xC3\xA9" "crire dans " + V->AppDir + "Divo_dizuVOZ.ini"});
        EXPECT_EQ(V->LanguageFile.str(), before);
        EXPECT_EQ(callsOf("applyCaptions"), 0);
        EXPECT_TRUE(langue.isVisible());
        // A failed OK leaves the main window disabled, so Cancel must still be able to close the
        // dialog and release it.
        langue.BpCancelClick();
        EXPECT_TRUE(main.window.isEnabled());
        EXPECT_TRUE(stillAsMade(h, "Divo_dizuVOZ.ini", how));
        h.messages.clear();
    }
}

// Answers the colour dialog when it opens: reports the colour it opened on, then picks
// `pick` (or cancels when none).
class ColourDialogAnswer {
public:
    ColourDialogAnswer(QColorDialog* dialog, std::optional<QColor> pick) {
        // The answer is queued before the dialog opens, since the call that opens it returns only
        // once it is closed; the timer then fires inside the dialog's own event loop. The lambda
        // keeps this, so the object must live until the timer has fired.
        QTimer::singleShot(0, dialog, [this, dialog, pick] {
            opened = dialog->isVisible();
            // Read before setCurrentColor, which would replace the opening colour with the pick.
            openedOn = dialog->currentColor();
            if (pick) {
                dialog->setCurrentColor(*pick);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
    }
    bool opened = false;
    QColor openedOn;
};

// Sends the press and the release separately, both at the centre of the swatch, the default
// position in QTest.
void releaseOver(QWidget* swatch, Qt::MouseButton button) {
    QTest::mousePress(swatch, button);
    QTest::mouseRelease(swatch, button);
}

TEST_F(OptionsDialogsTest, ColourWindowPicksSwatchesAndOkStoresAll36) {
    // Colours are stored with red in the lowest byte, so 0x0000FF is pure red and must fill the
    // swatch as QColor(255, 0, 0).
    V->Colors[analyser::ColorFrame][analyser::TargetPrinter] = 0x0000FF;
    TFormCouleurs colours(context());
    colours.show();
    EXPECT_FALSE(main.window.isEnabled());
    EXPECT_EQ(colours.fill(analyser::ColorFrame, analyser::TargetPrinter), QColor(255, 0, 0));
    EXPECT_EQ(colours.fill(analyser::ColorBottom, analyser::TargetScreen), QColor(255, 255, 255));
    EXPECT_EQ(colours.shape(analyser::ColorZ, analyser::TargetPrinter)->objectName(), "Shapezprn");
    EXPECT_EQ(colours.LabelTitre->text().toStdString(), V->LangText[LangSlot::ColoursTitle].str());

    // Any button; the dialog opens on the last colour confirmed in it, black at first.
    {
        // Each answer serves one opening, so each pick has its own block and its own object.
        ColourDialogAnswer answer(colours.ColorDialog, QColor(1, 2, 3));
        releaseOver(colours.shape(analyser::ColorSwr, analyser::TargetImage), Qt::RightButton);
        EXPECT_TRUE(answer.opened);
        EXPECT_EQ(answer.openedOn, QColor(Qt::black));
    }
    {
        ColourDialogAnswer answer(colours.ColorDialog, std::nullopt);
        releaseOver(colours.shape(analyser::ColorM2, analyser::TargetScreen), Qt::LeftButton);
        EXPECT_EQ(answer.openedOn, QColor(1, 2, 3));
    }
    {
        ColourDialogAnswer answer(colours.ColorDialog, QColor(0, 255, 0));
        releaseOver(colours.shape(analyser::ColorSwrMini, analyser::TargetPrinter), Qt::LeftButton);
        EXPECT_EQ(answer.openedOn, QColor(1, 2, 3)) << "a cancelled pick is no confirmed colour";
    }
    EXPECT_EQ(colours.fill(analyser::ColorSwr, analyser::TargetImage), QColor(1, 2, 3));
    EXPECT_EQ(colours.fill(analyser::ColorM2, analyser::TargetScreen), QColor(0, 128, 0)) << "cancel keeps it";
    EXPECT_EQ(V->Colors[analyser::ColorSwr][analyser::TargetImage], 255u) << "nothing stored before OK";

    QTest::mouseClick(colours.BpOk, Qt::LeftButton);
    // QColor(1, 2, 3) is stored as 3 * 65536 + 2 * 256 + 1 = 197121, which is 0x030201 and the
    // decimal number expected in the file below.
    EXPECT_EQ(V->Colors[analyser::ColorSwr][analyser::TargetImage], 0x030201u);
    EXPECT_EQ(V->Colors[analyser::ColorSwrMini][analyser::TargetPrinter], 0x00FF00u);
    // Two swatches changed, but OK asks for one refresh and one redraw in total.
    EXPECT_EQ(callsOf("refreshSwatches"), 1);
    EXPECT_EQ(callsOf("redrawGraph"), 1);
    EXPECT_FALSE(colours.isVisible());
    EXPECT_TRUE(main.window.isEnabled());

    // The file holds all 36 values as the reader reads them back.
    const QByteArray file = h.readFile("Divo_Colors.ini");
    EXPECT_TRUE(file.startsWith("[Color SCR]\nSwr=255\nZ=32768\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("[Color BMP]\nSwr=197121\n")) << file.toStdString();
    // Every stored value has one equals sign on its line, so counting them counts the values.
    EXPECT_EQ(file.count('='), 36);
    // A fresh Variables that shares only the folder, so equal colours can come only from its
    // defaults or the file. The two-dimensional array is compared as one run of 36 values.
    analyser::Variables reread;
    reread.AppDir = V->AppDir;
    analyser::loadColours(reread);
    EXPECT_TRUE(std::equal(&reread.Colors[0][0], &reread.Colors[0][0] + 36, &V->Colors[0][0]));
}

TEST_F(OptionsDialogsTest, ColourWindowCancelDropsTheSwatchesAndTheNextShowingRefills) {
    TFormCouleurs colours(context());
    colours.show();
    {
        ColourDialogAnswer answer(colours.ColorDialog, QColor(9, 9, 9));
        releaseOver(colours.shape(analyser::ColorXs, analyser::TargetScreen), Qt::LeftButton);
    }
    EXPECT_EQ(colours.fill(analyser::ColorXs, analyser::TargetScreen), QColor(9, 9, 9));
    QTest::mouseClick(colours.BpCancel, Qt::LeftButton);
    EXPECT_FALSE(colours.isVisible());
    EXPECT_TRUE(main.window.isEnabled());
    // Cancel asks nothing of the main window, not even a redraw.
    EXPECT_TRUE(main.calls.empty());
    EXPECT_FALSE(QFile::exists(h.file("Divo_Colors.ini")));
    colours.show();
    // The same window object held QColor(9, 9, 9) when it was cancelled; showing it again fills
    // the swatches from the stored colours.
    EXPECT_EQ(colours.fill(analyser::ColorXs, analyser::TargetScreen), QColor(0, 128, 128));
}

// Not written: the colours are in force on screen, the error shown once, the window open.
TEST_F(OptionsDialogsTest, ColourWindowStaysOpenWhenTheFileCannotBeWritten) {
    for (const Unwritable how : kUnwritable) {
        SCOPED_TRACE(how.name);
        makeUnwritable(h, "Divo_Colors.ini", how);
        // The recorded calls add up over both passes, so the check below uses the difference.
        const long refreshesBefore = callsOf("refreshSwatches");
        TFormCouleurs colours(context());
        colours.show();
        {
            ColourDialogAnswer answer(colours.ColorDialog, QColor(9, 9, 9));
            releaseOver(colours.shape(analyser::ColorRs, analyser::TargetScreen), Qt::LeftButton);
        }
        colours.BpOkClick();
        EXPECT_EQ(h.texts(), std::vector<std::string>{"Impossible d'\xC3\xA9" "crire dans " + V->AppDir + "Divo_Colors.ini"});
        // Unlike the language window, this one keeps the new values in memory when the file cannot
        // be written.
        EXPECT_EQ(V->Colors[analyser::ColorRs][analyser::TargetScreen], 0x090909u);
        EXPECT_EQ(callsOf("refreshSwatches") - refreshesBefore, 1);
        EXPECT_TRUE(colours.isVisible());
        colours.BpCancelClick();
        EXPECT_TRUE(main.window.isEnabled());
        EXPECT_TRUE(stillAsMade(h, "Divo_Colors.ini", how));
        h.messages.clear();
    }
}

}  // namespace
