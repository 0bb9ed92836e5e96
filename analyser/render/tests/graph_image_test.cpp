/*
 * Checks that renderGraphImage gives the same picture as DrawGraph with SaveImageFlag set, but in
 * 8-bit indexed form, and that the flag is false afterwards so the next redraw uses the screen's
 * size and colours. sweptState supplies the sweep and gives the image target other colours than
 * the screen, so that a mix-up can show. The title built by imageGraphTitle is tested separately,
 * from paths alone.
 */
#include "analyser/render/graph_image.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

#include "testing/qt_application.h"

using namespace analyser;

namespace {

std::unique_ptr<Variables> sweptState() {
    auto v = std::make_unique<Variables>();
    const uint32_t screen[ColorItemCount] = {0x0000FF, 0x008000, 0xFF0000, 0xFF00FF, 0x808080, 0x808000,
                                             0x000000, 0xFFFFFF, 0x00FFFF, 0x000080, 0x800080, 0x00FF00};
    for (int item = 0; item < ColorItemCount; ++item) {
        v->Colors[item][TargetScreen] = screen[item];
        v->Colors[item][TargetImage] = 0xFFFFFF - screen[item];   // another colour for every item
        v->Colors[item][TargetPrinter] = screen[item];
    }
    v->GraphWidth = 670;
    v->GraphHeight = 390;
    v->Samples = 100;
    for (int i = 0; i <= 100; ++i) {
        v->FreqHz[i] = 1e6 + i * 1e5;
        v->SwrRatio[i] = 1.5 + (i % 10) * 0.1;
        v->LossDb[i] = 10 + (i % 7);
    }
    v->GraphTitle = "Antenne : x.bmp";
    return v;
}

TEST(GraphImage, IsTheImagePassInPaletteIndices) {
    testsupport::testApplication();
    auto v = sweptState();
    const QImage image = renderGraphImage(*v, GraphControls{});
    EXPECT_FALSE(v->SaveImageFlag);
    ASSERT_EQ(image.size(), QSize(1024, 768));
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.colorCount(), 256);

    // renderGraphImage has left the flag false, so it is set by hand to get the image pass
    // directly from DrawGraph.
    v->SaveImageFlag = true;
    const QImage direct = DrawGraph(*v, GraphControls{});
    int differ = 0;
    // Both sides get a full alpha byte, so only red, green and blue are compared. Counting the
    // differences gives one failure for the whole picture instead of one per pixel.
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) differ += (image.pixel(x, y) | 0xFF000000) != (direct.pixel(x, y) | 0xFF000000);
    EXPECT_EQ(differ, 0);
    const QRgb background = image.pixel(1023, 767);
    EXPECT_EQ(background, qRgb(255, 255, 255)) << "the image column's Bottom colour, not the screen's black";
}

TEST(GraphImage, TheNextRedrawIsForTheScreenAgain) {
    testsupport::testApplication();
    auto v = sweptState();
    renderGraphImage(*v, GraphControls{});
    const QImage screen = DrawGraph(*v, GraphControls{});
    EXPECT_EQ(screen.size(), QSize(670, 390));
    EXPECT_EQ(screen.pixel(300, 370), qRgb(0, 0, 0)) << "the screen column's Bottom colour";
}

TEST(GraphImage, TitleNamesTheFileFromTheWorkingFolder) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/home/ham/vna/x.bmp", "Antenne : x.bmp"},
        {"/home/ham/vna/img/x.bmp", "Antenne : img/x.bmp"},
        {"/tmp/x.png", "Antenne : /tmp/x.png"},               // elsewhere: the whole path, not a cut one
        {"/home/ham/vnabis/x.png", "Antenne : /home/ham/vnabis/x.png"},
    };
    // The folder ends in a slash, which is what tells /home/ham/vnabis apart from a path inside
    // /home/ham/vna.
    for (const auto& c : cases) EXPECT_EQ(imageGraphTitle("Antenne", "/home/ham/vna/", c.path), c.title);
}

}  // namespace
