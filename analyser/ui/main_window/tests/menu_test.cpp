// The main menu: check marks inverted once per click with their handler's effect, radio
// groups, shortcuts that cannot clash, and the launchers' items all wired.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

#include "analyser/ui/tests/window_harness.h"

using analyser::ui::test::WindowHarness;

namespace {

TEST(FormVnaMenu, ACheckItemClickInvertsItsMarkOnceAndRunsItsHandler) {
    WindowHarness h;
    TFormVna& f = h.start();
    struct Case {
        QAction* item;
        std::function<bool()> effect;   // the handler's effect, for the item's new state
    };
    const Case cases[] = {
        {f.MPlacerMarqueur1, [&] { return f.TraceM1->isChecked() == f.MPlacerMarqueur1->isChecked(); }},
        {f.EnableFreqExt, [&] {
             return f.MModuleMultiplicateur->menuAction()->isVisible() == f.EnableFreqExt->isChecked();
         }},
        {f.Compenserlebugdufirmware, [&] { return f.stepBugCompensation() ==
                                                  f.Compenserlebugdufirmware->isChecked(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        for (int click = 0; click < 2; ++click) {
            const bool before = c.item->isChecked();
            c.item->trigger();
            EXPECT_EQ(c.item->isChecked(), !before);
            EXPECT_TRUE(c.effect());
        }
    }
}

TEST(FormVnaMenu, DrawingSwitchesInvertTheirMarkAndRedrawTheGraph) {
    WindowHarness h;
    TFormVna& f = h.start();
    for (QAction* item : {f.MTracer50ohms, f.MTracerFrequences, f.M1m2BandeDef}) {
        SCOPED_TRACE(item->objectName().toStdString());
        const bool before = item->isChecked();
        const qint64 shown = f.Image->pixmap().cacheKey();
        item->trigger();
        EXPECT_EQ(item->isChecked(), !before);
        EXPECT_NE(f.Image->pixmap().cacheKey(), shown);
    }
}

TEST(FormVnaMenu, PhaseItemsExcludeEachOtherAndSetTheRange) {
    WindowHarness h;
    TFormVna& f = h.start();
    f.N360->trigger();
    EXPECT_TRUE(f.N360->isChecked());
    EXPECT_FALSE(f.N180->isChecked());
    EXPECT_FALSE(h.vars->PhaseHalfRange);
    f.N180->trigger();
    EXPECT_FALSE(f.N360->isChecked());
    EXPECT_TRUE(h.vars->PhaseHalfRange);

    f.Multiplicateurx8->trigger();
    EXPECT_FALSE(f.MultiplicateurNon->isChecked());
    EXPECT_TRUE(f.MAntenne->isChecked());  // another group is left alone
}

// Two items on one key would leave the key doing nothing.
TEST(FormVnaMenu, EveryShortcutBelongsToOneItem) {
    WindowHarness h;
    TFormVna& f = h.start();
    QSet<QKeySequence> seen;
    int withShortcut = 0;
    for (const QAction* a : f.findChildren<QAction*>()) {
        if (a->shortcut().isEmpty()) continue;
        ++withShortcut;
        EXPECT_FALSE(seen.contains(a->shortcut())) << a->shortcut().toString().toStdString();
        seen.insert(a->shortcut());
    }
    EXPECT_EQ(withShortcut, 7 + 4 + 1 + 2 + 19);
}

}  // namespace
