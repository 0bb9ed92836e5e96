#pragma once
// Captures the viewer's message boxes, instead of showing them, while it lives. Every box
// of the viewer is an error box.
#include <QStringList>

#include <gtest/gtest.h>

#include "viewer/controls/message_hook.h"

struct CapturedMessages {
    QStringList texts;
    QStringList captions;
    CapturedMessages() {
        viewer::SetMessageHook([this](viewer::MessageKind kind, const QString& caption, const QString& text) {
            EXPECT_EQ(kind, viewer::MessageKind::Error) << text.toStdString();
            captions << caption;
            texts << text;
        });
    }
    ~CapturedMessages() { viewer::SetMessageHook(nullptr); }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;
};
