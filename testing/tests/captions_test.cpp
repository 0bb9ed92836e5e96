// The caption check itself: each kind of fault it is meant to find is found, and a window
// laid out with room to spare passes.
#include "testing/captions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/qt_application.h"

namespace {

class CaptionCheck : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::testApplication();
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
    }
    template <class W>
    W* add(const char* name, const QString& text, QRect geometry) {
        auto* w = new W(text, window.get());
        w->setObjectName(name);
        w->setGeometry(geometry);
        w->show();   // a child made after its window showed stays hidden otherwise
        return w;
    }
    std::vector<std::string> faults() {
        window->show();
        return testsupport::captionsNotWhole(*window);
    }
    static bool names(const std::vector<std::string>& faults, const std::string& start) {
        for (const std::string& f : faults)
            if (f.rfind(start, 0) == 0) return true;
        return false;
    }

    std::unique_ptr<QWidget> window;   // made once the application exists
};

TEST_F(CaptionCheck, RoomToSparePasses) {
    add<QLabel>("Label", "Frequency", {10, 10, 150, 30});
    add<QLineEdit>("Edit", "119.140000", {10, 50, 150, 30});
    add<QPushButton>("Button", "Ok", {10, 100, 150, 40});
    EXPECT_EQ(faults(), std::vector<std::string>{});
}

// A box narrower than its number shows only the number's tail, whatever the cursor does.
TEST_F(CaptionCheck, ALineEditTooNarrowForItsTextIsFound) {
    QLineEdit* edit = add<QLineEdit>("EditFrM2", "119.140000", {10, 10, 30, 30});
    edit->setReadOnly(true);
    edit->setCursorPosition(0);
    const std::vector<std::string> found = faults();
    EXPECT_TRUE(names(found, "EditFrM2 \"119.140000\": 30 wide, needs")) << ::testing::PrintToString(found);
}

// An overlap counts whichever of the two was created first.
TEST_F(CaptionCheck, AnOverlapIsFoundWhicheverWidgetCameFirst) {
    for (const bool labelFirst : {true, false}) {
        SCOPED_TRACE(labelFirst ? "label created first" : "label created last");
        QWidget* grid = nullptr;
        QLabel* hint = nullptr;
        if (!labelFirst) grid = add<QLabel>("Grid", "", {0, 40, 400, 160});
        hint = add<QLabel>("Hint", "Click the cell to edit", {10, 30, 300, 30});
        if (labelFirst) grid = add<QLabel>("Grid", "", {0, 40, 400, 160});
        const std::vector<std::string> found = faults();
        EXPECT_TRUE(names(found, "Hint \"Click the cell to edit\": covered by Grid")) << ::testing::PrintToString(found);
        delete grid;
        delete hint;
    }
}

TEST_F(CaptionCheck, ACaptionOutsideItsParentIsFound) {
    add<QLabel>("Label", "Frequency", {350, 10, 150, 30});
    const std::vector<std::string> found = faults();
    EXPECT_TRUE(names(found, "Label \"Frequency\": reaches out of")) << ::testing::PrintToString(found);
}

}  // namespace
