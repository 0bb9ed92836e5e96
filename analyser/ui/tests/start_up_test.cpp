// The analyser's start-up, run as its main runs it: Qt's own dialogs in the desktop's
// language, and the program's messages in message boxes that its user sees.
#include "analyser/ui/start_up.h"

#include <QMessageBox>
#include <filesystem>
#include <gtest/gtest.h>

#include "analyser/ui/analyser_app.h"
#include "testing/french_desktop.h"
#include "testing/message_box_watch.h"
#include "testing/qt_application.h"
#include "testing/temp_dir.h"

namespace {

// The analyser's box for a missing port, which asks whether to retry or ignore.
std::string retryIgnoreBox() {
    const QMessageBox box(QMessageBox::Question, "Divo dizuVOZ", "?", QMessageBox::Retry | QMessageBox::Ignore);
    return testsupport::textOf(box.button(QMessageBox::Retry)) + " / " +
           testsupport::textOf(box.button(QMessageBox::Ignore));
}

}  // namespace

TEST(AnalyserStartUp, ShowsQtsOwnDialogsInTheDesktopLanguage) {
    const auto texts = testsupport::toolkitTextsAroundStartUp(analyser::ui::startUp, retryIgnoreBox);
    ASSERT_EQ(texts.desktopLanguage, QLocale::French);
    ASSERT_EQ(texts.before, "Retry / Ignore") << "a translation installed before is still in use";
    EXPECT_EQ(texts.after, "Réessayer / Ignorer") << "the start-up did not put Qt's own texts in the desktop's language";
}

// Without the boxes every message would go to standard error, where the user sees nothing:
// a first start's "Please Calibrate", the question about a configured port that is gone,
// and the refusal of a second copy.
TEST(AnalyserStartUp, TheProgramsMessagesShowInMessageBoxes) {
    analyser::ui::startUp(testsupport::testApplication());
    testsupport::TempDir work("analyser-start-up");
    // COM7 is the analyser's port and its device is gone; there is no calibration file.
    work.writeFile("Divo_dizuVOZ.ini",
                   "[Configure]\r\nComPort=7\r\n[Serial Devices]\r\nCOM7=" + work.file("ttyGone") + "\r\n");
    analyser::ui::AnalyserEnvironment env;
    env.appDir = work.path();
    // The shipped language files, from the source folder analyser/lng.
    env.programDir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string() + "/";
    env.instanceLockPath = QString::fromStdString(work.file("Divo_dizuVOZ.lock"));

    testsupport::MessageBoxWatch boxes({QMessageBox::Ok, QMessageBox::Ignore});
    analyser::ui::AnalyserApp first(env);
    // The port's question comes from the port window's timer, a second after the start.
    testsupport::waitWithEvents([&] { return boxes.shown.size() >= 2; });
    analyser::ui::AnalyserApp second(env);
    EXPECT_TRUE(second.refusedAsSecondCopy());

    struct Expected {
        QMessageBox::Icon icon;
        std::string text;
        QMessageBox::StandardButtons buttons;
    };
    const Expected expected[] = {
        {QMessageBox::Information, " Please Calibrate your dizuVOZ in first", QMessageBox::Ok},
        {QMessageBox::Critical, "COM7 : dizuVOZ not found !", QMessageBox::Retry | QMessageBox::Ignore},
        {QMessageBox::Critical, " Software already in use  !\n Software \" terminated ! \".", QMessageBox::Ok},
    };
    ASSERT_EQ(boxes.shown.size(), std::size(expected)) << "messages that no box showed went to standard error";
    for (std::size_t i = 0; i < boxes.shown.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(boxes.shown[i].text, expected[i].text);
        EXPECT_EQ(boxes.shown[i].caption, "Divo dizuVOZ");
        EXPECT_EQ(boxes.shown[i].icon, expected[i].icon);
        EXPECT_EQ(boxes.shown[i].buttons, expected[i].buttons);
    }
}
