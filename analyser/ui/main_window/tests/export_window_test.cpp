// The graph saved through the File menu as BMP and PNG files: the files as written,
// decoded by Qt's own readers, their titles, and a save that fails.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "analyser/core/language.h"
#include "analyser/render/graph_image.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/scripted_file_dialogs.h"
#include "analyser/ui/tests/window_harness.h"
#include "platform/image/halftone_palette.h"

using analyser::LangSlot;
using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::ScriptedFileDialogs;
using analyser::ui::test::sweepTenToTwentyMHz;
using analyser::ui::test::WindowHarness;

namespace {

// Counts the pixels whose colours differ. Alpha is forced to opaque on both sides, so images with
// and without an alpha channel compare by colour alone. The loops follow the size of a, so b must
// be at least as large.
int differingPixels(const QImage& a, const QImage& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differ += (a.pixel(x, y) | 0xFF000000) != (b.pixel(x, y) | 0xFF000000);
    return differ;
}

// Reads four bytes, lowest first: 36 04 00 00 in hex gives 0x436 = 1078. The step through uint8_t
// keeps a byte of 0x80 or more from being sign-extended where char is signed. The caller must keep
// at + 3 inside the array.
uint32_t le32(const QByteArray& b, int at) {
    const auto u = [&](int i) { return uint32_t(uint8_t(b[at + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

// Starts the program and makes one sweep before each test; the tests then reach the form through
// h.form().
class ExportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.fileDialogs = &dialogs;
        ASSERT_TRUE(sweepTenToTwentyMHz(h.start()));
        h.messages.clear();   // the start-up's, about files a new folder lacks
    }

    // Queues the path as the dialog's answer, runs the menu handler and reads the file back. The
    // image is null when no readable file came out, which the failure tests rely on.
    QImage saved(void (TFormVna::*command)(), const QString& path) {
        dialogs.answers.push_back(path);
        (h.form().*command)();
        return QImage(path);
    }

    WindowHarness h;
    EmulatedInstrument instrument{h, {}};
    ScriptedFileDialogs dialogs;
};

TEST_F(ExportWindowTest, BmpAndPngHoldTheFileRenderingOfTheSweep) {
    TFormVna& f = h.form();
    const QImage screenBefore = f.Image->pixmap().toImage();
    f.resize(1000, 700);   // the files keep their size whatever the window's

    const QImage bmp = saved(&TFormVna::MSauverBmpClick, h.file("graph.bmp"));
    const QByteArray file = h.readFile("graph.bmp");
    // 14 + 40 bytes of headers, 256 * 4 of palette and 1024 * 768 of pixels: 1078 + 786432 =
    // 787510. A row of 1024 one-byte pixels is a multiple of four, so it needs no padding.
    ASSERT_EQ(file.size(), 787510);
    EXPECT_EQ(file.left(2), "BM");
    EXPECT_EQ(le32(file, 2), 787510u);
    // The pixels start right after the palette: 54 + 1024 = 1078.
    EXPECT_EQ(le32(file, 10), 1078u);
    EXPECT_EQ(le32(file, 14), 40u);
    EXPECT_EQ(le32(file, 18), 1024u);
    EXPECT_EQ(le32(file, 22), 768u);
    EXPECT_EQ(uint8_t(file[28]), 8) << "bits per pixel";
    EXPECT_EQ(le32(file, 30), 0u) << "no compression";
    EXPECT_EQ(le32(file, 46), 256u) << "colours used";
    for (int i = 0; i < 256; ++i) {
        const auto& c = platform::image::halftonePalette()[i];
        // An entry is blue, green, red and a zero byte. The string is built from a list of
        // characters because a C string would end at a zero.
        ASSERT_EQ(file.mid(54 + 4 * i, 4), QByteArray::fromStdString(std::string{char(c.b), char(c.g), char(c.r), 0})) << "palette entry " << i;
    }
    EXPECT_EQ(h.vars->GraphTitle, h.vars->ModeName + " : graph.bmp");
    // The flag must be down again once the file is written.
    EXPECT_FALSE(h.vars->SaveImageFlag);

    const QImage png = saved(&TFormVna::MSauverPNGClick, h.file("graph.png"));
    ASSERT_EQ(bmp.size(), QSize(1024, 768));
    ASSERT_EQ(png.size(), QSize(1024, 768));
    EXPECT_EQ(png.format(), QImage::Format_Indexed8);

    // The same title gives the same picture in both formats, and it is the image-file
    // rendering of this sweep.
    h.vars->GraphTitle = h.vars->ModeName + " : graph.bmp";
    // The title is part of the picture, and the PNG save has changed it since; the BMP's own title
    // was put back for this rendering.
    const QImage expected = analyser::renderGraphImage(*h.vars, f.graphControls());
    h.vars->GraphTitle = h.vars->ModeName + " : graph.png";
    const QImage expectedPng = analyser::renderGraphImage(*h.vars, f.graphControls());
    EXPECT_EQ(differingPixels(bmp, expected), 0);
    EXPECT_EQ(differingPixels(png, expectedPng), 0);
    // Shows that the comparison can see a difference at all, so the two zeros above mean
    // something.
    EXPECT_GT(differingPixels(bmp, png), 0) << "the titles differ";

    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].second.defaultSuffix, "Bmp");
    EXPECT_EQ(dialogs.asked[1].second.defaultSuffix, "Png");
    EXPECT_EQ(dialogs.asked[0].second.title, QString::fromStdString(h.vars->LangText[LangSlot::SaveBmpTitle].str()));
    EXPECT_EQ(dialogs.asked[1].second.filter, QString::fromStdString(h.vars->LangText[LangSlot::SavePngFilter].str()));
    // The name chosen for the BMP is not proposed for the PNG.
    EXPECT_TRUE(dialogs.asked[1].second.fileName.isEmpty());
    EXPECT_TRUE(h.messages.empty());
    // The crop gives both images the same size, as differingPixels needs.
    EXPECT_EQ(differingPixels(f.Image->pixmap().toImage().copy(0, 0, screenBefore.width(), screenBefore.height()),
                              screenBefore), 0)
        << "the screen keeps its graph";
}

// The format follows the command: a PNG saved under a name ending in .bmp is a PNG.
TEST_F(ExportWindowTest, FormatFollowsTheCommandNotTheName) {
    // The image read back is not used; the first eight bytes of the file tell its format.
    saved(&TFormVna::MSauverPNGClick, h.file("looks.bmp"));
    EXPECT_TRUE(h.readFile("looks.bmp").startsWith("\x89PNG\r\n\x1a\n"));
}

TEST_F(ExportWindowTest, TitleNamesTheFileFromTheWorkingFolderOrWhole) {
    // A second folder outside the working one, so that its file cannot be named by a relative
    // path.
    testsupport::TempDir elsewhere;
    const struct {
        QString path;
        std::string title;
    } cases[] = {
        {h.file("x.bmp"), "x.bmp"},
        {h.file("img/x.bmp"), "img/x.bmp"},
        {QString::fromStdString(elsewhere.file("far.bmp")), elsewhere.file("far.bmp")},
    };
    // Must exist before the save: a path in a missing folder is refused, as the next test shows.
    h.folder().mkdir("img");
    for (const auto& c : cases) {
        // An image that loads proves the file stands at the chosen path, not just that the title
        // names it.
        EXPECT_FALSE(saved(&TFormVna::MSauverBmpClick, c.path).isNull()) << c.path.toStdString();
        EXPECT_EQ(h.vars->GraphTitle, h.vars->ModeName + " : " + c.title);
    }
}

TEST_F(ExportWindowTest, CancelWritesNothingAndAFailedSaveIsReportedWithTheFlagDown) {
    dialogs.answers.push_back(std::nullopt);
    h.form().MSauverBmpClick();
    // A cancelled dialog ends the command before it sets a title.
    EXPECT_EQ(h.vars->GraphTitle, "");

    const QString blocked = h.file("missing-folder/x.png");
    // The folder does not exist, so the file cannot be created and nothing loads back.
    EXPECT_TRUE(saved(&TFormVna::MSauverPNGClick, blocked).isNull());
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0].kind, platform::MessageKind::Error);
    EXPECT_NE(h.messages[0].text.find("Cannot create file \"" + blocked.toStdString() + "\""), std::string::npos);
    EXPECT_FALSE(h.vars->SaveImageFlag);
    EXPECT_FALSE(h.vars->PrintFlag);

    // A read-only file is refused by either format, even for root, and keeps its bytes.
    const QByteArray earlier = "not to be replaced";
    for (const auto& [command, name] : {std::pair{&TFormVna::MSauverBmpClick, "kept.bmp"},
                                        std::pair{&TFormVna::MSauverPNGClick, "kept.png"}}) {
        // Names the file of the current round in a failure, as both rounds run the same checks.
        SCOPED_TRACE(name);
        h.writeReadOnlyFile(name, earlier);
        // Leaves just this save's messages, so the comparison with a list of one also proves that
        // nothing else was said.
        h.messages.clear();
        saved(command, h.file(name));
        EXPECT_EQ(h.texts(), std::vector<std::string>{"Cannot create file \"" + h.file(name).toStdString() + "\". " +
                                                      std::strerror(EACCES) + "\rThe previous file is unchanged."});
        // The bytes must survive the attempt, as the message promises.
        EXPECT_EQ(h.readFile(name), earlier);
        EXPECT_FALSE(h.vars->SaveImageFlag);
    }
}

}  // namespace
