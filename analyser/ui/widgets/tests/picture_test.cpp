#include <gtest/gtest.h>

#include "analyser/ui/widgets/picture.h"
#include "testing/qt_application.h"

// Every picture a window shows is built into the program and decodes at its own size.
TEST(WindowPicture, BuiltInPicturesDecodeAtTheirSizes) {
    testsupport::testApplication();
    struct Case {
        const char* name;
        QSize size;
    };
    const Case cases[] = {{"about.jpg", QSize(117, 66)}, {"dds.jpg", QSize(269, 202)}};
    for (const Case& c : cases) {
        const QPixmap picture = analyser::ui::windowPicture(c.name);
        EXPECT_EQ(picture.size(), c.size) << c.name;
    }
    EXPECT_TRUE(analyser::ui::windowPicture("missing.jpg").isNull());
}
