/*
 * Checks the hook by itself, without Qt: first the answer given when nobody handles a message,
 * then captures that are installed and removed in nested scopes.
 */
#include "platform/dialogs/message_hook.h"

#include <gtest/gtest.h>

#include "testing/message_capture.h"

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageKind;
using testsupport::MessageCapture;

TEST(MessageHook, WithoutHandlerTheBoxCountsAsClosed) {
    // Retry and Ignore are offered, yet neither may be made up as the answer.
    EXPECT_EQ(platform::showMessage(MessageKind::Error, "nobody listens", MessageButtons::RetryIgnore),
              MessageAnswer::Closed);
}

TEST(MessageHook, NestedCapturesHandBackTheOuterOneInTurn) {
    MessageCapture outer(MessageAnswer::Ignore);
    {
        MessageCapture inner(MessageAnswer::Retry);
        EXPECT_EQ(platform::showMessage({MessageKind::Warning, "inner", MessageButtons::RetryIgnore, "Fout"}),
                  MessageAnswer::Retry);
        ASSERT_EQ(inner.messages.size(), 1u);
        EXPECT_EQ(inner.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(inner.messages[0].buttons, MessageButtons::RetryIgnore);
        EXPECT_EQ(inner.messages[0].caption, "Fout");
    }
    // The inner capture is gone by now, so Ignore shows that the outer one is back in place.
    EXPECT_EQ(platform::showMessage(MessageKind::Error, "outer"), MessageAnswer::Ignore);
    EXPECT_EQ(outer.texts(), std::vector<std::string>{"outer"});
}
