// The window driven offscreen against the emulated instrument on a pseudo-terminal.
#include "viewer/ui/main_form.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "emulators/dizuvoz/emulator.h"
#include "testing/message_capture.h"
#include "testing/qt_application.h"
#include "viewer/core/plot_geometry.h"

using namespace viewer;

namespace {

class WindowSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::testApplication();
        emulator = std::make_unique<dizuvoz::Emulator>(dizuvoz::EmulatorOptions{});
        // The port is listed by a link of our own: when the emulator goes, the link goes
        // with it, whereas its /dev/pts number may be handed at once to a test beside us.
        ASSERT_TRUE(linkDir.isValid());
        portPath = linkDir.filePath("dizuvoz").toStdString();
        emulator->linkTo(portPath);
        qputenv("EXTRA_SERIAL_PORTS", QByteArray::fromStdString(portPath));
        form = std::make_unique<TMainForm>();
        form->show();
        qunsetenv("EXTRA_SERIAL_PORTS");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(form->cbComPort->currentText().contains(QString::fromStdString(portPath)));
    }
    void TearDown() override { form.reset(); }
    bool idle() const {
        return !form->ComThread && form->btnStart->text() == "Start" && form->cbComPort->isEnabled() &&
               !form->btnZoom->isEnabled();
    }

    QTemporaryDir linkDir;
    std::string portPath;
    testsupport::MessageCapture box;
    std::unique_ptr<dizuvoz::Emulator> emulator;
    std::unique_ptr<TMainForm> form;
};

TEST_F(WindowSweepTest, StartSweepsMarkZoomStopAndCloseWhileSweeping) {
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    EXPECT_EQ(form->btnStart->text(), "Stop");
    EXPECT_FALSE(form->cbComPort->isEnabled());
    EXPECT_TRUE(form->btnZoom->isEnabled());
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return form->SweepsShown >= 3; }));
    EXPECT_EQ(form->VnaList.Count(), 500);
    EXPECT_GE(form->Markers.LowestSwrIndex, 0);
    EXPECT_FALSE(form->ValueLabel("lowswr_F")->text().isEmpty());

    // The emulated antenna dips near 14.2 MHz.
    const long double lowest = form->VnaList.GetEntry(form->Markers.LowestSwrIndex)->Frequency;
    EXPECT_NEAR(double(lowest), 14.2, 0.5);

    QTest::mouseClick(form->panel, Qt::LeftButton, {}, QPoint(MarkerX(100, 596, 500), 200));
    QTest::mouseClick(form->panel, Qt::RightButton, {}, QPoint(MarkerX(300, 596, 500), 200));
    EXPECT_EQ(form->Markers.Marker1Index, 100);
    EXPECT_EQ(form->Markers.Marker2Index, 300);
    EXPECT_EQ(form->ValueLabel("marker2_F")->text(), "18.040");
    // Markers stay on their frequency through later sweeps.
    const int seen = form->SweepsShown;
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return form->SweepsShown >= seen + 2; }));
    EXPECT_EQ(form->Markers.Marker1Index, 100);

    QTest::mouseClick(form->btnZoom, Qt::LeftButton);
    EXPECT_EQ(form->eFstart->Text(), "6.08");
    EXPECT_EQ(form->eFend->Text(), "18.04");
    const std::string zoomed = "0\r65283503\r500\r256839\r";   // 6080 .. 18040 kHz
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return emulator->received().find(zoomed) != std::string::npos; }));
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return form->PassStartKhz == 6080; }));
    EXPECT_NEAR(double(form->VnaList.GetEntry(0)->Frequency), 6.08, 1e-9);

    QTest::mouseClick(form->btnStart, Qt::LeftButton);   // Stop
    EXPECT_TRUE(idle());
    // The worker has closed the port before Stop returned, so nothing more can be sent:
    // another program can take the port at once.
    const int other = ::open(emulator->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0) << std::strerror(errno);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
    ::close(other);

    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return form->SweepsShown >= seen + 4; }));
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->ComThread);
    EXPECT_TRUE(box.messages.empty()) << box.messages[0].text;
}

// A window's worker opens what that window listed: another window that lists other ports
// and goes away leaves this one's list alone.
TEST_F(WindowSweepTest, AnotherWindowComingAndGoingLeavesThisWindowsPortsAlone) {
    {
        TMainForm other;
        other.show();   // lists the machine's ports without the emulator
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        for (int i = 0; i < other.cbComPort->count(); ++i)
            EXPECT_FALSE(other.cbComPort->itemText(i).contains(QString::fromStdString(portPath)));
    }
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return form->SweepsShown >= 1 || !box.messages.empty(); }));
    EXPECT_TRUE(box.messages.empty()) << box.messages[0].text;
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    EXPECT_TRUE(idle());
}

TEST_F(WindowSweepTest, APortThatCannotBeOpenedIsReportedAndTheWindowReturnsToIdle) {
    const std::string path = portPath;
    emulator.reset();   // the device disappears before Start
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return !box.messages.empty(); }));
    EXPECT_EQ(box.messages[0].text.rfind("Cannot open port '" + path + "'", 0), 0u) << box.messages[0].text;
    EXPECT_EQ(box.messages[0].caption, "Fout");
    EXPECT_TRUE(idle());
}

TEST_F(WindowSweepTest, RemovingTheDeviceWhileSweepingIsReported) {
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return form->SweepsShown >= 1; }));
    emulator.reset();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return !box.messages.empty(); }));
    EXPECT_EQ(box.messages[0].text.rfind("Connection lost", 0), 0u) << box.messages[0].text;
    EXPECT_TRUE(idle());
    EXPECT_TRUE(form->HaveData);   // the last sweep stays on the plot
}

TEST_F(WindowSweepTest, StopRightAfterStartLeavesTheWindowIdle) {
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(form->btnStart, Qt::LeftButton);
        QTest::mouseClick(form->btnStart, Qt::LeftButton);
        EXPECT_TRUE(idle());
    }
    EXPECT_TRUE(box.messages.empty()) << box.messages[0].text;
}

// Enter presses the push button that has the focus, and nothing else: the window has no
// default button, so Enter in an edit or the port list starts nothing.
TEST_F(WindowSweepTest, EnterPressesTheFocusedButtonOnly) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    struct Case {
        QWidget* focus;
        bool starts;
    };
    for (const Case& c : {Case{form->eSteps, false}, Case{form->eCalRL, false}, Case{form->cbComPort, false},
                          Case{form->btnStart, true}}) {
        SCOPED_TRACE(c.focus->objectName().toStdString());
        c.focus->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        EXPECT_EQ(!idle(), c.starts);
    }
    QTest::keyClick(form->windowHandle(), Qt::Key_Return);   // "Stop" has the focus
    EXPECT_TRUE(idle());
    EXPECT_TRUE(box.messages.empty()) << box.messages[0].text;
}

}  // namespace
