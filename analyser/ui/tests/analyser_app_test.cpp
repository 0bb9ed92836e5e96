// The application object: one instance of each window, built on first use from the
// application's context, and the dialogs gone before the main window they enable.
#include <QPushButton>
#include <gtest/gtest.h>

#include "analyser/ui/dialogs/modeless_dialog.h"
#include "analyser/ui/tests/window_harness.h"

using analyser::ui::AnalyserContext;
using analyser::ui::ModelessDialog;
using analyser::ui::test::WindowHarness;

namespace {

class ProbeDialog : public ModelessDialog {
public:
    explicit ProbeDialog(const AnalyserContext& context) : ModelessDialog(context.Main), V(context.V) { ++built; }
    static inline int built = 0;
    analyser::Variables& V;
};

TEST(AnalyserApp, EachWindowIsBuiltOnceOnFirstUseFromTheApplicationsState) {
    ProbeDialog::built = 0;
    WindowHarness h;
    TFormVna& f = h.start();
    EXPECT_EQ(ProbeDialog::built, 0);
    ProbeDialog& dialog = h.app->windows().get<ProbeDialog>();
    EXPECT_EQ(&h.app->windows().get<ProbeDialog>(), &dialog);
    EXPECT_EQ(ProbeDialog::built, 1);
    EXPECT_EQ(&dialog.V, h.vars);

    f.show();
    dialog.show();
    EXPECT_FALSE(f.isEnabled());
    EXPECT_TRUE(dialog.isEnabled());
    dialog.reject();
    EXPECT_TRUE(f.isEnabled());
}

// A dialog still shown at the end enables the main window as it goes: the main window
// must still be there (the sanitizer build catches the contrary).
TEST(AnalyserApp, EndsWithADialogShown) {
    WindowHarness h;
    TFormVna& f = h.start();
    f.show();
    h.app->windows().get<ProbeDialog>().show();
    ASSERT_FALSE(f.isEnabled());
    h.app.reset();
}

}  // namespace
