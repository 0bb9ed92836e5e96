// Every shortcut of the main menu pressed during continuous sweeping, against the emulated
// instrument on a real pseudo-terminal. A command that opens a window or reads or writes
// a file stops the loop with a park before anything shows, and no sweep reaches the
// instrument while its window is open; a loaded file stays on screen. The other
// shortcuts leave the loop sweeping.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "analyser/core/sweep_file.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_gene.h"
#include "analyser/ui/dialogs/form_selectprn.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/scripted_file_dialogs.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/qt_application.h"

using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::ScriptedFileDialogs;
using analyser::ui::test::WindowHarness;
using namespace std::chrono_literals;

namespace {

bool isSweep(const dizuvoz::Command& c) { return c.count > 1; }

class LoopShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.fileDialogs = &dialogs;
        // Stopped, and parked (the park closes the port), when a dialog comes up.
        dialogs.whileAsking = [this] {
            if (!h.vars->Idle || f().TimerBoucle->isActive() || h.vars->ComOpen) ++askedWhileLooping;
        };
    }

    TFormVna& f() { return h.form(); }

    std::size_t sweepsSent() const {
        const auto sent = emulator->commands();
        return static_cast<std::size_t>(std::count_if(sent.begin(), sent.end(), isSweep));
    }
    // The instrument parked after its first `from` commands (a sweep sent just before the
    // key may be read after them), and no sweep came after the park.
    bool parkedSince(std::size_t from) const {
        const auto sent = emulator->commands();
        bool parked = false;
        for (std::size_t i = from; i < sent.size(); ++i) {
            if (parked && isSweep(sent[i])) return false;
            parked = parked || EmulatedInstrument::isPark(sent[i]);
        }
        return parked;
    }
    // Continuous sweeping, one tick after its first sweep already done.
    void startLooping() {
        ASSERT_TRUE(h.vars->Idle);
        const std::size_t before = sweepsSent();
        f().startLoop();
        ASSERT_FALSE(h.vars->Idle);
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return sweepsSent() >= before + 2; }, 10s));
    }
    // Whether another sweep reaches the instrument within the limit (many loop ticks).
    bool sweepArrives(std::chrono::milliseconds limit = 400ms) {
        const std::size_t before = sweepsSent();
        return testsupport::waitWithEvents([&] { return sweepsSent() > before; }, limit);
    }
    void press(QAction* item) {
        f().activateWindow();
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return QApplication::activeWindow() == &f(); }, 5s));
        QTest::keySequence(&f(), item->shortcut());
    }

    WindowHarness h;
    EmulatedInstrument instrument{h, {}};
    dizuvoz::Emulator* emulator = instrument.emulator.get();
    ScriptedFileDialogs dialogs;
    int askedWhileLooping = 0;
};

TEST_F(LoopShortcutsTest, ShortcutsThatOpenAWindowOrAFileStopTheLoopFirst) {
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);   // ticks in milliseconds here; 1000 ms in the program
    ASSERT_TRUE(h.showActive());
    form.setPrintAvailable(true);         // the printer choice opens whatever printers there are

    // A sweep of its own, saved before the loop runs: Ctrl+O brings it back.
    const QString other = h.file("other.dizuVOZ");
    form.EditFrDebut->setText("10");
    form.EditFrFin->setText("20");
    form.EditEchantillons->setText("250");
    form.BpUneMesureClick();
    dialogs.answers = {other};
    form.MSauverVnaClick();
    const auto saved = analyser::loadSweepFile(other.toStdString());
    ASSERT_TRUE(saved);
    form.EditFrDebut->setText("1");
    form.EditFrFin->setText("180");
    form.EditEchantillons->setText("500");

    struct Case {
        QAction* item;
        QString answer;                       // the file dialog's path; empty: no dialog
        std::function<bool()> windowShown;    // the window the command opened
        std::function<void()> closeWindow;
    };
    auto& windows = h.app->windows();
    const Case cases[] = {
        {form.MChargerVna, other, {}, {}},
        {form.MSauverVna, h.file("saved.dizuVOZ"), {}, {}},
        {form.MSauverCSV, h.file("saved.CSV"), {}, {}},
        {form.MSauverBmp, h.file("saved.bmp"), {}, {}},
        {form.MSauverPNG, h.file("saved.png"), {}, {}},
        {form.MImprimer, {}, [&] { return windows.get<TFormSelectPRN>().isVisible(); },
         [&] { windows.get<TFormSelectPRN>().hide(); }},
        {form.MGenerateur, {}, [&] { return windows.get<TFormGene>().isVisible(); },
         [&] { windows.get<TFormGene>().BpFermerClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        startLooping();
        if (!c.answer.isEmpty()) dialogs.answers = {c.answer};
        const std::size_t asked = dialogs.asked.size();
        const std::size_t sent = emulator->commands().size();
        press(c.item);
        EXPECT_TRUE(h.vars->Idle);
        EXPECT_FALSE(form.TimerBoucle->isActive());
        EXPECT_TRUE(testsupport::waitWithEvents([&] { return parkedSince(sent); }, 5s));
        EXPECT_FALSE(form.MGenerateur->isChecked()) << "the measuring mode keeps the check mark";
        if (c.windowShown) {
            EXPECT_TRUE(c.windowShown());
        } else {
            EXPECT_EQ(dialogs.asked.size(), asked + 1);
            EXPECT_EQ(askedWhileLooping, 0);
            EXPECT_TRUE(QFile::exists(c.answer));
        }
        EXPECT_FALSE(sweepArrives()) << "a sweep reached the instrument while the window was open";
        if (c.closeWindow) c.closeWindow();
        if (c.item == form.MChargerVna) {
            // The loaded sweep is what the window shows, and stays.
            EXPECT_EQ(h.vars->Samples, 250);
            EXPECT_EQ(h.vars->FStartHz, saved->FStartHz);
            EXPECT_TRUE(std::equal(saved->RawMag, saved->RawMag + 251, h.vars->RawMag));
            EXPECT_TRUE(form.windowTitle().contains(other));
            EXPECT_EQ(form.EditEchantillons->text(), "250");
            form.EditFrDebut->setText("1");
            form.EditFrFin->setText("180");
            form.EditEchantillons->setText("500");
        }
        ASSERT_TRUE(h.vars->Idle);
    }

    // Quitting during the loop parks the instrument and writes the settings.
    startLooping();
    const std::size_t sent = emulator->commands().size();
    press(form.MQuitter);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(h.vars->Idle);
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return parkedSince(sent); }, 5s));
    EXPECT_TRUE(h.readFile("Divo_dizuVOZ.ini").contains("Version=2008"));
}

// Modes and bands change what the next loop sweep measures; a disabled item does nothing.
TEST_F(LoopShortcutsTest, OtherShortcutsLeaveTheLoopSweeping) {
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);
    ASSERT_TRUE(h.showActive());
    const QSet<QString> stopping = {"MChargerVna", "MSauverVna", "MSauverCSV", "MSauverBmp",
                                    "MSauverPNG",  "MImprimer",  "MQuitter",   "MGenerateur"};
    int pressed = 0;
    startLooping();
    for (QAction* item : form.findChildren<QAction*>()) {
        if (item->shortcut().isEmpty() || stopping.contains(item->objectName())) continue;
        SCOPED_TRACE(item->objectName().toStdString());
        ++pressed;
        press(item);
        EXPECT_FALSE(h.vars->Idle);
        EXPECT_TRUE(sweepArrives(10s));
    }
    EXPECT_EQ(pressed, 33 - stopping.size());
    form.stopLoop();
}

}  // namespace
