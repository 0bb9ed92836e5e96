// The tool windows in French and in English at their own sizes: every caption whole.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <utility>

#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_apropos.h"
#include "analyser/ui/dialogs/form_bandes.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/dialogs/form_dds.h"
#include "analyser/ui/dialogs/form_gene.h"
#include "analyser/ui/dialogs/form_langue.h"
#include "analyser/ui/dialogs/form_velo.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/captions.h"

using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::WindowHarness;

namespace {

// The main window shown, its texts in the given language file.
void startIn(WindowHarness& h, const char* language) {
    h.programDir = WindowHarness::shippedProgramDir();
    h.writeFile("Divo_dizuVOZ.ini", QByteArray("[Configure]\nLanguage=") + language + "\n");
    h.start().show();
}

TEST(ToolWindowCaptions, EveryCaptionShowsWholeInFrenchAndInEnglish) {
    for (const char* language : {"Francais.lng", "English.lng"}) {
        SCOPED_TRACE(language);
        WindowHarness h;
        EmulatedInstrument instrument(h);   // the DDS and generator windows need their port
        h.programDir = WindowHarness::shippedProgramDir();
        h.writeFile("Divo_dizuVOZ.ini", h.readFile("Divo_dizuVOZ.ini")
                                            .replace("[Configure]\r\n", QByteArray("[Configure]\r\nLanguage=") +
                                                                            language + "\r\n"));
        TFormVna& f = h.start();
        f.show();
        ASSERT_EQ(h.vars->LanguageFile, language);
        h.vars->Multiplier = 16;   // the generator's GHz digit shown too
        auto& windows = h.app->windows();
        const auto check = [](QWidget& window) {
            ASSERT_TRUE(window.isVisible()) << window.objectName().toStdString();
            QApplication::processEvents();   // layouts take texts set while showing on the next turn
            for (const std::string& fault : testsupport::captionsNotWhole(window))
                ADD_FAILURE() << window.objectName().toStdString() << ": " << fault;
        };
        windows.get<TFormDDS>().launch();
        check(windows.get<TFormDDS>());
        windows.get<TFormDDS>().BpCancelClick();
        windows.get<TFormGene>().launch();
        check(windows.get<TFormGene>());
        windows.get<TFormGene>().BpFermerClick();
        for (QWidget* window : std::initializer_list<QWidget*>{
                 &windows.get<TFormApropos>(), &windows.get<TFormBandes>(), &windows.get<TFormVelo>(),
                 &windows.get<TFormCalcule>()}) {
            window->show();
            check(*window);
            window->hide();
        }
    }
}

// The bands window at the size it opens with: the grid as wide as the window, every row
// shown, and the range and default position headings each over its two columns.
TEST(ToolWindowCaptions, TheBandsGridShowsEveryRowWithItsHeadingsOverTheirColumns) {
    for (const char* language : {"Francais.lng", "English.lng"}) {
        SCOPED_TRACE(language);
        WindowHarness h;
        startIn(h, language);
        auto& bands = h.app->windows().get<TFormBandes>();
        bands.show();
        QApplication::processEvents();
        QTableWidget& grid = *bands.GrilleBande;
        const QHeaderView& columns = *grid.horizontalHeader();
        const int margins = bands.layout()->contentsMargins().left() + bands.layout()->contentsMargins().right();
        EXPECT_EQ(grid.width(), bands.width() - margins);
        EXPECT_EQ(columns.length(), grid.viewport()->width());
        const int lastRow = grid.rowCount() - 1;
        EXPECT_LE(grid.rowViewportPosition(lastRow) + grid.rowHeight(lastRow), grid.viewport()->height());
        EXPECT_EQ(grid.rowViewportPosition(0), 0);
        // A heading's middle lies over its pair of columns, in window coordinates.
        const auto columnsSpan = [&](int first) {
            const int left = columns.mapTo(&bands, QPoint(columns.sectionViewportPosition(first), 0)).x();
            return std::pair(left, left + columns.sectionSize(first) + columns.sectionSize(first + 1));
        };
        for (const auto& [heading, first] : {std::pair(bands.LabelPlage, 0), std::pair(bands.LabelPosi, 2)}) {
            const int middle = heading->mapTo(&bands, heading->rect().center()).x();
            const auto [left, right] = columnsSpan(first);
            EXPECT_GT(middle, left + (right - left) / 4) << heading->text().toStdString();
            EXPECT_LT(middle, right - (right - left) / 4) << heading->text().toStdString();
        }
        for (const std::string& fault : testsupport::captionsNotWhole(bands)) ADD_FAILURE() << fault;
    }
}

// The language window opens at its design size in both languages, its list no wider
// than the window leaves it; the About window's panel has a lowered outer and a raised
// inner bevel.
TEST(ToolWindowCaptions, TheLanguageAndAboutWindowsKeepTheirDesignLooks) {
    for (const char* language : {"Francais.lng", "English.lng"}) {
        SCOPED_TRACE(language);
        WindowHarness h;
        startIn(h, language);
        auto& langue = h.app->windows().get<TFormLangue>();
        langue.show();
        QApplication::processEvents();
        EXPECT_EQ(langue.size(), QSize(227, 186));
        for (const std::string& fault : testsupport::captionsNotWhole(langue)) ADD_FAILURE() << fault;
        langue.hide();
    }
    WindowHarness h;
    h.start().show();
    auto& about = h.app->windows().get<TFormApropos>();
    about.show();
    auto* panel = about.findChild<QWidget*>("Panel1");
    ASSERT_NE(panel, nullptr);
    const QImage picture = panel->grab().toImage();
    const QRgb dark = panel->palette().color(QPalette::Dark).rgb(), light = panel->palette().color(QPalette::Light).rgb();
    const int w = picture.width(), hgt = picture.height();
    // Outer: dark on the top and left edges, light on the bottom and right; inner the reverse.
    EXPECT_EQ(picture.pixel(w / 2, 0), dark);
    EXPECT_EQ(picture.pixel(0, hgt / 2), dark);
    EXPECT_EQ(picture.pixel(w / 2, hgt - 1), light);
    EXPECT_EQ(picture.pixel(w - 1, hgt / 2), light);
    EXPECT_EQ(picture.pixel(w / 2, 1), light);
    EXPECT_EQ(picture.pixel(1, hgt / 2), light);
    EXPECT_EQ(picture.pixel(w / 2, hgt - 2), dark);
    EXPECT_EQ(picture.pixel(w - 2, hgt / 2), dark);
}

}  // namespace
