// Printing through a real print system: the test's own cupsd with PDF printers, a sweep
// of the emulated instrument printed through the File menu's print command, and the PDF
// that arrives read back with poppler's tools.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "analyser/core/language.h"
#include "analyser/ui/dialogs/form_selectprn.h"
#include "analyser/ui/main_window/tests/private_cupsd.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/captions.h"

using analyser::LangSlot;
using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::sweepTenToTwentyMHz;
using analyser::ui::test::PrivateCupsd;
using analyser::ui::test::WindowHarness;

namespace {

TFormSelectPRN* printerDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TFormSelectPRN*>(w)) return d;
    return nullptr;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The jobs the print system was given, finished or not: one line each, the printer's
// name first.
QStringList jobs() {
    return run("lpstat", {"-W", "all", "-o"}).split('\n', Qt::SkipEmptyParts);
}

QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
}

class PrintCupsTest : public ::testing::Test {
protected:
    // One print system for the whole program: the CUPS library keeps the first server it
    // was pointed to for the life of the process.
    static void SetUpTestSuite() { cupsd = new PrivateCupsd; }
    static void TearDownTestSuite() {
        delete cupsd;
        cupsd = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(cupsd->running()) << cupsd->errorLog();
        ASSERT_TRUE(sweepTenToTwentyMHz(h.start()));
        h.messages.clear();   // the start-up's, about files a new folder lacks
    }
    void TearDown() override { EXPECT_TRUE(cupsd->removeAllPrinters()); }

    void openFileMenu() {
        h.form().MFichier->popup(QPoint(0, 0));
        h.form().MFichier->hide();
    }

    // A word of this run only, in the title, to find this run's PDF among others.
    const QString token = QString("T%1x%2").arg(getpid()).arg(reinterpret_cast<quintptr>(this) & 0xFFFF);
    static inline PrivateCupsd* cupsd = nullptr;
    WindowHarness h;
    EmulatedInstrument instrument{h, {}};
};

TEST_F(PrintCupsTest, ASweepPrintsAsOneLandscapePageWithTheJobName) {
    ASSERT_TRUE(cupsd->addPdfPrinter("PDF"));
    ASSERT_TRUE(cupsd->addPdfPrinter("Second"));
    ASSERT_TRUE(cupsd->setDefault("Second"));
    TFormVna& f = h.form();

    f.MImprimerClick();
    TFormSelectPRN* dialog = printerDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_FALSE(f.isEnabled());
    EXPECT_EQ(items(dialog->ComboBox1), QStringList({"PDF", "Second"}));
    EXPECT_EQ(dialog->ComboBox1->currentText(), "Second") << "the system's default first";
    EXPECT_TRUE(dialog->BpOK->isEnabled());

    h.inputAnswer = "Dipole " + token;
    const QStringList jobsBefore = jobs();
    dialog->ComboBox1->setCurrentText("PDF");
    dialog->BpOK->click();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(h.vars->PrintFlag);
    EXPECT_EQ(h.vars->GraphTitle, ("Dipole " + token).toStdString());
    ASSERT_EQ(h.prompts.size(), 1u);
    EXPECT_EQ(h.prompts[0].first.toStdString(), h.vars->LangText[LangSlot::Print].str());
    EXPECT_EQ(h.prompts[0].second.toStdString(), h.vars->LangText[LangSlot::PrintTitlePrompt].str());
    EXPECT_TRUE(h.messages.empty());
    QStringList sent = jobs();
    for (const QString& job : jobsBefore) sent.removeOne(job);
    ASSERT_EQ(sent.size(), 1) << sent.join('\n').toStdString();
    EXPECT_TRUE(sent[0].startsWith("PDF-")) << "on the printer chosen, not the default: " << sent[0].toStdString();

    const QDir out(cupsd->pdfFolder());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !out.entryList({"*" + token + "*.pdf"}).isEmpty(); },
                                       std::chrono::seconds(60)))
        << "no PDF in " << out.path().toStdString() << "\n" << cupsd->errorLog();
    const QString pdf = out.filePath(out.entryList({"*" + token + "*.pdf"}).first());
    // The printer puts the file in place whole.
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title: +\\(?Divo DizuVOZ  Dipole " + token))) << info.toStdString();

    // The page as an image: a landscape page (the document as the program sent it), the
    // graph filling it inside a white margin on every side, its long side along the page's.
    testsupport::TempDir pages;
    run("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, QString::fromStdString(pages.file("page"))});
    const QImage page(QString::fromStdString(pages.file("page.png")));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height()) << "landscape";
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ink |= QRect(x, y, 1, 1);
    EXPECT_GT(ink.left(), 0);
    EXPECT_GT(ink.top(), 0);
    EXPECT_LT(ink.right(), page.width() - 1);
    EXPECT_LT(ink.bottom(), page.height() - 1);
    EXPECT_GT(ink.width(), page.width() * 7 / 10) << "the graph is stretched over the page";
    EXPECT_GT(ink.height(), page.height() * 7 / 10);
    EXPECT_EQ(ink.width() > ink.height(), page.width() > page.height()) << "landscape";

    f.MImprimerClick();
    EXPECT_EQ(dialog->ComboBox1->currentText(), "PDF") << "the last printer used is preselected";
    dialog->BpCancel->click();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_FALSE(dialog->isVisible());
}

// The print command follows the printers of the system.
TEST_F(PrintCupsTest, PrintCommandFollowsTheSystemsPrinters) {
    TFormVna& f = h.form();
    openFileMenu();
    EXPECT_FALSE(f.MImprimer->isEnabled());
    f.MImprimerClick();
    TFormSelectPRN* dialog = printerDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->ComboBox1->count(), 0);
    EXPECT_FALSE(dialog->BpOK->isEnabled());
    dialog->BpCancel->click();
    EXPECT_TRUE(f.isEnabled());

    ASSERT_TRUE(cupsd->addPdfPrinter("First"));
    openFileMenu();
    EXPECT_TRUE(f.MImprimer->isEnabled()) << "a printer added while the program runs";
}

// Ctrl+I acts as the File menu's item shows: nothing at all without a printer, from the
// start, before the menu has ever been opened; the printer choice once a printer has
// come and the menu has been opened again.
TEST_F(PrintCupsTest, PrintShortcutFollowsTheGreyedItemFromTheStart) {
    TFormVna& f = h.form();
    ASSERT_TRUE(h.showActive());
    QTest::keySequence(&f, f.MImprimer->shortcut());
    TFormSelectPRN* dialog = printerDialog();
    EXPECT_FALSE(dialog && dialog->isVisible()) << "a printer choice without printers";
    EXPECT_TRUE(f.isEnabled());

    ASSERT_TRUE(cupsd->addPdfPrinter("First"));
    openFileMenu();
    QTest::keySequence(&f, f.MImprimer->shortcut());
    dialog = printerDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(items(dialog->ComboBox1), QStringList({"First"}));
    dialog->BpCancel->click();
    EXPECT_TRUE(f.isEnabled());
}

// A printer that goes away after it was chosen, before the OK or while the title is
// asked, gives a message naming it and no job anywhere, even when another printer now
// holds its place in the list; the flag is down and the main window usable.
TEST_F(PrintCupsTest, APrinterGoneAfterTheChoicePrintsNothing) {
    TFormVna& f = h.form();
    for (const bool duringTitle : {false, true}) {
        SCOPED_TRACE(duringTitle ? "gone while the title is asked" : "gone before the OK");
        ASSERT_TRUE(cupsd->addPdfPrinter("First"));
        ASSERT_TRUE(cupsd->addPdfPrinter("Second"));
        ASSERT_TRUE(cupsd->setDefault("Second"));
        h.messages.clear();
        f.MImprimerClick();
        TFormSelectPRN* dialog = printerDialog();
        ASSERT_TRUE(dialog);
        dialog->ComboBox1->setCurrentText("First");
        ASSERT_EQ(dialog->ComboBox1->currentIndex(), 0);
        bool removed = false;
        if (duringTitle) {
            h.whilePrompting = [&] { removed = cupsd->removePrinter("First"); };
        } else {
            removed = cupsd->removePrinter("First");
        }
        h.inputAnswer = token;
        const QStringList jobsBefore = jobs();
        dialog->BpOK->click();
        h.whilePrompting = nullptr;
        ASSERT_TRUE(removed);
        EXPECT_EQ(h.texts(), std::vector<std::string>{"Printer \"First\" is no longer available"});
        EXPECT_EQ(jobs().join('\n').toStdString(), jobsBefore.join('\n').toStdString()) << "no job sent";
        EXPECT_FALSE(h.vars->PrintFlag);
        EXPECT_TRUE(f.isEnabled());
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_TRUE(cupsd->removeAllPrinters());
    }
}

TEST_F(PrintCupsTest, CaptionsShowWholeInEnglishAndFrench) {
    ASSERT_TRUE(cupsd->addPdfPrinter("PDF"));
    // The shipped language files, from the source folder analyser/lng.
    h.programDir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
    for (const char* language : {"English.lng", "Francais.lng"}) {
        SCOPED_TRACE(language);
        h.app.reset();
        h.writeFile("Divo_dizuVOZ.ini", QByteArray("[Configure]\r\nLanguage=") + language + "\r\n");
        h.start().MImprimerClick();
        TFormSelectPRN* dialog = printerDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->LabelTitre->text().toStdString(), h.vars->LangText[LangSlot::PrinterTitle].str());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(testsupport::captionsNotWhole(*dialog), std::vector<std::string>{});
        // The title keeps off the right edge as far as off the left one.
        const QRect title = dialog->LabelTitre->geometry();
        EXPECT_GE(dialog->width() - 1 - title.right(), std::min(title.left(), 24)) << title.left();
        dialog->BpCancel->click();
    }
}

}  // namespace
