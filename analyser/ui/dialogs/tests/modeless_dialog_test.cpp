// The modeless base against a fake main window: disabled while a dialog shows, enabled
// again however the dialog goes away, and the dialog itself always usable.
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "analyser/ui/dialogs/modeless_dialog.h"
#include "analyser/ui/tests/fake_main_window_actions.h"

using analyser::ui::ModelessDialog;
using analyser::ui::test::FakeMainWindowActions;

namespace {

class SampleDialog : public ModelessDialog {
public:
    explicit SampleDialog(FakeMainWindowActions& main) : ModelessDialog(main) {
        setFixedSize(303, 201);
        ok = new QPushButton("OK", this);
        ok->setGeometry(10, 160, 80, 25);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    QPushButton* ok;
};

TEST(ModelessDialog, MainWindowIsEnabledAgainHoweverTheDialogCloses) {
    struct Case {
        const char* how;
        std::function<void(std::unique_ptr<SampleDialog>&)> close;
    };
    const Case cases[] = {
        {"OK", [](auto& d) { QTest::mouseClick(d->ok, Qt::LeftButton); }},
        {"Cancel", [](auto& d) { d->reject(); }},
        {"close button", [](auto& d) { d->close(); }},
        {"Escape", [](auto& d) { QTest::keyClick(d.get(), Qt::Key_Escape); }},
        {"error path", [](auto& d) { d->hide(); }},
        {"destroyed while shown", [](auto& d) { d.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        FakeMainWindowActions main;
        main.window.show();
        auto dialog = std::make_unique<SampleDialog>(main);
        dialog->show();
        ASSERT_FALSE(main.window.isEnabled());
        // A child of the disabled main window would be disabled too.
        ASSERT_TRUE(dialog->isEnabled());
        ASSERT_TRUE(dialog->ok->isEnabled());
        c.close(dialog);
        EXPECT_TRUE(main.window.isEnabled());
        if (dialog) {
            EXPECT_FALSE(dialog->isVisible());
        }
    }
}

TEST(ModelessDialog, ButtonsWorkWhileTheMainWindowIsDisabled) {
    FakeMainWindowActions main;
    main.window.show();
    SampleDialog dialog(main);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.ok, Qt::LeftButton);
    EXPECT_EQ(accepted.count(), 1);
}

TEST(ModelessDialog, CentredOnTheMainWindowEachTimeShownWithItsCaption) {
    FakeMainWindowActions main;
    main.window.show();
    SampleDialog dialog(main);
    EXPECT_EQ(dialog.windowTitle(), "Divo dizuVOZ");
    EXPECT_EQ(dialog.parentWidget(), nullptr);

    // Outer sizes: the frames add the same to both, so the halves are (800 - 303) / 2 =
    // 248.5 and (570 - 201) / 2 = 184.5, which round to the even 248 and 184.
    dialog.show();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), main.window.frameGeometry().topLeft() + QPoint(248, 184));
    dialog.accept();

    main.window.move(40, 20);   // the dialog, centred, still fits the screen
    dialog.show();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), main.window.frameGeometry().topLeft() + QPoint(248, 184));
    EXPECT_EQ(main.window.frameGeometry().topLeft(), QPoint(40, 20));
    dialog.accept();
}

}  // namespace
