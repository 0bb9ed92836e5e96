/*
 * Raises real message boxes through showMessage and checks both what the box displays and the
 * answer that comes back. Each test makes sure the application exists, installs the boxes, and
 * lets showAndPress raise one and press a button on it. The installed handler is shared by the
 * whole process, so each test ends by setting an empty one, which keeps the boxes from appearing
 * in whatever runs next.
 */
#include "platform/dialogs/message_box.h"

#include <QMessageBox>
#include <gtest/gtest.h>

#include "platform/dialogs/message_hook.h"
#include "testing/message_box_watch.h"
#include "testing/qt_application.h"

using platform::Message;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageKind;

namespace {

// Shows message through the installed boxes; once the box is up, records it and presses
// `press` on it.
std::pair<testsupport::ShownBox, MessageAnswer> showAndPress(const Message& message, QMessageBox::StandardButton press) {
    // Has to exist before showMessage is called: the box is modal, so that call returns only once
    // a button has been pressed, and a watch made after it would come too late.
    testsupport::MessageBoxWatch watch({press});
    const MessageAnswer answer = platform::showMessage(message);
    // front() on an empty list is undefined, so when no box was seen a placeholder takes its
    // place, and its "<no box>" texts make the comparisons fail readably.
    return {watch.shown.empty() ? testsupport::ShownBox{"<no box>", "<no box>", QMessageBox::NoIcon, {}, nullptr} : watch.shown.front(), answer};
}

}  // namespace

TEST(MessageBox, ShowsKindCaptionButtonsAndReturnsThePressedOne) {
    testsupport::testApplication();
    platform::installMessageBoxes("Divo dizuVOZ");
    struct Case {
        Message message;
        QMessageBox::StandardButton press;
        std::string caption;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        MessageAnswer answer;
    };
    // The rows with an empty caption must show the installed default, while "Fout" and "Viverav"
    // must replace it. Retry and Ignore are each pressed once on the same pair of buttons, so a
    // fixed answer for that pair would fail.
    const Case cases[] = {
        {{MessageKind::Error, "No receipt (1)", MessageButtons::Ok, ""}, QMessageBox::Ok,
         "Divo dizuVOZ", QMessageBox::Critical, QMessageBox::Ok, MessageAnswer::Ok},
        {{MessageKind::Error, "again?", MessageButtons::RetryIgnore, ""}, QMessageBox::Retry,
         "Divo dizuVOZ", QMessageBox::Critical, QMessageBox::Retry | QMessageBox::Ignore, MessageAnswer::Retry},
        {{MessageKind::Warning, "again?", MessageButtons::RetryIgnore, ""}, QMessageBox::Ignore,
         "Divo dizuVOZ", QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Ignore, MessageAnswer::Ignore},
        {{MessageKind::Confirmation, "sure?", MessageButtons::YesNo, ""}, QMessageBox::No,
         "Divo dizuVOZ", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, MessageAnswer::No},
        {{MessageKind::Information, "go on?", MessageButtons::OkCancel, "Fout"}, QMessageBox::Cancel,
         "Fout", QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel, MessageAnswer::Cancel},
        {{MessageKind::Plain, "COM3 in use", MessageButtons::Ok, "Viverav"}, QMessageBox::Ok,
         "Viverav", QMessageBox::NoIcon, QMessageBox::Ok, MessageAnswer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.text);
        const auto [seen, answer] = showAndPress(c.message, c.press);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.text, c.message.text);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(answer, c.answer);
    }
    platform::setMessageHandler({});
}

TEST(MessageBox, ALoneCarriageReturnBreaksTheLine) {
    testsupport::testApplication();
    platform::installMessageBoxes("Divo dizuVOZ");
    const auto [seen, answer] =
        showAndPress({MessageKind::Error, " Software already in use  !\r Software \" terminated ! \".\r\nEnd", MessageButtons::Ok, ""},
                     QMessageBox::Ok);
    // The lone CR after the first "!" becomes one line feed, and the CR LF before "End" also
    // becomes one, not two.
    EXPECT_EQ(seen.text, " Software already in use  !\n Software \" terminated ! \".\nEnd");
    EXPECT_EQ(answer, MessageAnswer::Ok);
    platform::setMessageHandler({});
}

// A box raised while no window is active (a timer's failed sweep, a question at start-up)
// still belongs to a shown window, the one that takes input, so that it stays in front
// of the window it blocks.
TEST(MessageBox, BelongsToAShownWindowWhenNoneIsActive) {
    testsupport::testApplication();
    platform::installMessageBoxes("Divo dizuVOZ");
    QWidget mainWindow;
    mainWindow.show();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(showAndPress({MessageKind::Error, "alone", MessageButtons::Ok, ""}, QMessageBox::Ok).first.owner,
              &mainWindow);

    QWidget dialog;
    // The main window stays shown but takes no input, as when a dialog blocks it, so the owner
    // must now be the dialog rather than the first shown window.
    mainWindow.setEnabled(false);
    dialog.show();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(showAndPress({MessageKind::Error, "over a dialog", MessageButtons::Ok, ""}, QMessageBox::Ok).first.owner,
              &dialog);
    platform::setMessageHandler({});
}
