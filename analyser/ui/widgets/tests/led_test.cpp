#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include "analyser/ui/widgets/led.h"
#include "testing/qt_application.h"

namespace {

QImage shot(TLed& led) {
    QImage img(led.size(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    led.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);  // no window background
    return img;
}

QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }

// Pixels of a 20 x 20 lamp: body colour in the middle, the highlight spot up and right
// of the centre (rectangle (11, 6)-(14, 9)), and the corner outside the circle untouched.
TEST(TLed, PaintsBodyAndHighlightForEachStatus) {
    testsupport::testApplication();
    TLed led;
    led.SetOnColor(QColor(0, 255, 0));
    struct Case { bool on; QRgb body; QRgb spot; };
    const Case cases[] = {
        {false, rgb(0, 0, 0), rgb(192, 192, 192)},
        {true, rgb(0, 255, 0), rgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        led.SetStatus(c.on);
        const QImage img = shot(led);
        EXPECT_EQ(img.pixel(8, 13), c.body) << "on=" << c.on;
        EXPECT_EQ(img.pixel(12, 7), c.spot) << "on=" << c.on;
        EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 255)) << "on=" << c.on;
    }
}

// The sweep blocks the event loop: setting Status must paint at once, also when the
// value does not change.
TEST(TLed, SettingStatusRepaintsAtOnceEvenWhenUnchanged) {
    testsupport::testApplication();
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    TLed led;
    led.show();
    QCoreApplication::processEvents();
    led.installEventFilter(&counter);
    led.SetStatus(true);
    EXPECT_EQ(counter.paints, 1);
    led.SetStatus(true);
    EXPECT_EQ(counter.paints, 2);
    led.SetStatus(false);
    EXPECT_EQ(counter.paints, 3);
}

TEST(TLed, FlashTogglesEveryTickAndFollowsTheInterval) {
    testsupport::testApplication();
    TLed led;
    led.SetFlash(true);
    EXPECT_TRUE(led.FlashTimer()->isActive());
    led.SetFlashInterval(250);
    EXPECT_EQ(led.FlashTimer()->interval(), 250);
    led.FlashTimerTimer();
    EXPECT_TRUE(led.Status());
    led.FlashTimerTimer();
    EXPECT_FALSE(led.Status());
    led.SetFlash(false);
    EXPECT_FALSE(led.FlashTimer()->isActive());
}

}  // namespace
