/*
 * Renders panels off screen and compares single pixels, so the gradient's direction, its end
 * colours and the painting order are checked on the real output. Geometry and MulDiv are checked
 * directly by value. Panels are sized so that the expected pixels can be worked out by hand.
 */
#include "viewer/controls/panel_plus.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "testing/qt_application.h"

using namespace viewer;

namespace {

// grab() runs the paint code without showing the panel. RGB32 makes the pixels opaque, so they
// compare equal to plain QColor values.
QImage paintPanel(TPanelPlus& panel) { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }

void expectPixel(const QImage& img, int x, int y, QColor c) {
    EXPECT_EQ(QColor(img.pixel(x, y)), c) << "at " << x << "," << y << " got "
                                            << QColor(img.pixel(x, y)).name().toStdString();
}

}  // namespace

TEST(PanelPlus, GradientBandsRunFromTheStartColourOnTheNamedSide) {
    testsupport::testApplication();
    TPanelPlus panel;
    panel.SetBevelOuter(bvNone);
    // At 512 pixels wide each of the 512 bands is one pixel, so x = 0 and x = 511 show the first
    // and last band. Without a bevel the gradient starts at the very edge.
    panel.resize(512, 20);
    panel.SetGradientStyle(gsLeft);
    QImage img = paintPanel(panel);
    expectPixel(img, 0, 10, QColor(248, 247, 239));
    expectPixel(img, 511, 10, QColor(230, 226, 196));

    panel.SetGradientStyle(gsRight);
    img = paintPanel(panel);
    expectPixel(img, 0, 10, QColor(230, 226, 196));
    expectPixel(img, 511, 5, QColor(247, 246, 238));   // one step short of the start colour

    // A rising channel stops one short of its end colour.
    panel.SetGradientStyle(gsLeft);
    panel.SetGradientStartColor(QColor(0, 0, 196));
    panel.SetGradientEndColor(QColor(0, 0, 239));
    img = paintPanel(panel);
    expectPixel(img, 511, 0, QColor(0, 0, 238));

    panel.SetGradientStyle(gsTop);
    // The vertical styles need 512 pixels of height for the same one-to-one match.
    panel.resize(30, 512);
    img = paintPanel(panel);
    expectPixel(img, 15, 0, QColor(0, 0, 196));
    expectPixel(img, 15, 511, QColor(0, 0, 238));
}

TEST(PanelPlus, BevelAndBorderShrinkTheGradientAndPresetsOverwriteCustomColours) {
    testsupport::testApplication();
    TPanelPlus panel;
    panel.resize(100, 50);
    panel.SetBorderStyle(bsSingle);
    panel.SetBorderWidth(3);
    panel.SetBevelWidth(2);
    panel.SetBevelEdges(beLeft | beTop);
    // Left and top lose border 3 plus bevel 2, which is 5; right and bottom have no bevel edge and
    // lose only 3. That leaves 100 - 8 = 92 by 50 - 8 = 42.
    EXPECT_EQ(panel.GradientArea(), QRect(5, 5, 92, 42));

    panel.SetGradientStartColor(QColor(1, 2, 3));
    panel.SetGradientColorStyle(gcsInfoPanel);
    panel.SetGradientStyle(gsLeft);
    // The table is filled by a gradient paint, so it can be checked only after one.
    paintPanel(panel);
    EXPECT_EQ(panel.GradientStartColor(), QColor(240, 239, 221));
    EXPECT_EQ(panel.GradientTable()[0], QColor(240, 239, 221));
}

TEST(PanelPlus, PlainPanelCallsOnPaintAfterItsOwnPainting) {
    testsupport::testApplication();
    TPanelPlus panel;
    panel.resize(40, 40);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(QColor(10, 20, 30));
    int calls = 0;
    panel.OnPaint = [&](TPanelPlus* sender, QPainter& canvas) {
        EXPECT_EQ(sender, &panel);
        ++calls;
        canvas.fillRect(QRect(0, 0, 5, 5), QColor(200, 0, 0));
    };
    const QImage img = paintPanel(panel);
    EXPECT_EQ(calls, 1);
    // The red square survives only if the callback runs after the background fill; the pixel at
    // 30,30 shows that the fill took place.
    expectPixel(img, 2, 2, QColor(200, 0, 0));
    expectPixel(img, 30, 30, QColor(10, 20, 30));
}

TEST(PanelPlus, MulDivRoundsLikeWin32) {
    EXPECT_EQ(MulDiv(1, 300, 512), 1);     // 0.586
    EXPECT_EQ(MulDiv(1, 256, 512), 1);     // 0.5 away from zero
    EXPECT_EQ(MulDiv(-1, 256, 512), -1);
    EXPECT_EQ(MulDiv(511, 512, 512), 511);
}
