// The viewer's start-up, run as its main runs it: Qt's own texts in the desktop's
// language, the program's messages in message boxes that its user sees, and its number
// texts with "." on a desktop whose own separator is a comma.
#include "viewer/ui/start_up.h"

#include <QMenu>
#include <QMessageBox>
#include <clocale>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "testing/french_desktop.h"
#include "testing/message_box_watch.h"
#include "testing/qt_application.h"
#include "viewer/ui/main_form.h"
#include "viewer/ui/plain_edit.h"

namespace {

// The viewer's message boxes offer OK alone, the same word in French; the standard menu
// of its edit boxes is the toolkit's text it shows.
std::string editBoxMenu() {
    viewer::TEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QList<QAction*> actions = menu->actions();
    return actions.isEmpty() ? "<no menu>" : actions.front()->text().section('\t', 0, 0).toStdString();
}

}  // namespace

TEST(ViewerStartUp, ShowsQtsOwnTextsInTheDesktopLanguage) {
    const auto texts = testsupport::toolkitTextsAroundStartUp(viewer::startUp, editBoxMenu);
    ASSERT_EQ(texts.desktopLanguage, QLocale::French);
    ASSERT_EQ(texts.before, "&Undo") << "a translation installed before is still in use";
    EXPECT_EQ(texts.after, "&Annuler") << "the start-up did not put Qt's own texts in the desktop's language";
}

// Without the boxes a refused setting would be told on standard error, where the user sees
// nothing, while the edit quietly takes its old value back.
TEST(ViewerStartUp, TheProgramsMessagesShowInMessageBoxes) {
    viewer::startUp(testsupport::testApplication());
    testsupport::MessageBoxWatch boxes({QMessageBox::Ok});
    viewer::TMainForm form;
    form.show();
    form.eSteps->setText("9");
    form.eStepsExit();

    ASSERT_EQ(boxes.shown.size(), 1u) << "the message went to standard error";
    EXPECT_EQ(boxes.shown[0].text, "Steps must be between 10 and 4000.");
    EXPECT_EQ(boxes.shown[0].caption, "Fout");
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(form.eSteps->text(), "500");
}

// The toolkit gives the C library the desktop's number format (a decimal comma here); the
// viewer's numbers, typed into its edits and shown in them and in its read-outs, keep "."
// because none of them goes through the C library's locale.
TEST(ViewerStartUp, NumberTextsUseAPointOnADesktopThatUsesAComma) {
    viewer::startUp(testsupport::startOnFrenchDesktop());
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the C library's number format is not the desktop's";
    testsupport::MessageBoxWatch boxes({QMessageBox::Ok});
    viewer::TMainForm form;
    form.show();

    EXPECT_EQ(form.eFstart->Text().toStdString(), "0.1");   // 100 kHz, written at the window's showing
    form.eFstart->SetText("1.5");
    form.eFstartExit();
    form.eCalRL->setText("-1.25");
    form.eCalRLExit();
    {
        std::lock_guard<std::mutex> lock(form.Sweep.SweepLock);
        EXPECT_EQ(form.Sweep.StartKhz, 1500);
        // A reply of ten points from 1.5 to 30 MHz, the fourth the best match.
        form.Sweep.SweepStartKhz = 1500;
        form.Sweep.SweepEndKhz = 30000;
        form.Sweep.SweepStepCount = 10;
        for (int i = 0; i < 10; ++i) {
            const int magnitude = i == 3 ? 900 : 600;
            form.Sweep.RawReply[4 * i + 2] = uint8_t(magnitude & 0xff);
            form.Sweep.RawReply[4 * i + 3] = uint8_t(magnitude >> 8);
        }
    }
    EXPECT_EQ(form.RlCalDb, -1.25L);
    form.WMSweepReady();
    std::vector<std::string> readOuts;
    for (const char* column : {"F", "SWR", "RL", "Z"})
        readOuts.push_back(form.ValueLabel(QString("lowswr_") + column)->text().toStdString());
    EXPECT_EQ(readOuts, (std::vector<std::string>{"10.050", "1.05", "31.5", "52.74"}));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
}
