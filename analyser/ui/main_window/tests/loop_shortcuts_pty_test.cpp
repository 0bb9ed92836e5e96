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
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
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
        QTest::mouseClick(f().BpMesureBoucle, Qt::LeftButton);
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

// The shortcuts of the commands that open a window or read or write a file, and of those
// that change what the next loop sweep measures. Each is a case of its own, so that they
// run side by side.
const char* const kStopping[] = {"MChargerVna", "MSauverVna", "MSauverCSV", "MSauverBmp",
                                 "MSauverPNG",  "MImprimer",  "MGenerateur"};
const char* const kKeepLooping[] = {
    "MAntenne", "MPerte", "MLongueur", "MTransmission", "N160a10m", "N1a180mhz",
    "N160m",    "N80m",   "N60m",      "N40m",          "N30m",     "N20m",
    "N17m",     "N15m",   "N12m",      "N10m",          "N6m",      "N4m",
    "N2m",      "N70cm",  "N23cm",     "N13cm",         "Perso11",  "Perso21",
    "Perso31"};

std::string caseName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

TEST_F(LoopShortcutsTest, EveryShortcutOfTheMenuIsPressedByOneCase) {
    QSet<QString> covered = {"MQuitter"};
    for (const char* name : kStopping) covered.insert(name);
    for (const char* name : kKeepLooping) covered.insert(name);
    QSet<QString> withShortcut;
    for (QAction* item : h.start().findChildren<QAction*>())
        if (!item->shortcut().isEmpty()) withShortcut.insert(item->objectName());
    EXPECT_EQ(withShortcut, covered);
    EXPECT_EQ(withShortcut.size(), 33);
}

class StoppingShortcut : public LoopShortcutsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoppingShortcut, StopsTheLoopBeforeItsWindowOrFile) {
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);   // ticks in milliseconds here; 1000 ms in the program
    ASSERT_TRUE(h.showActive());
    form.setPrintAvailable(true);         // the printer choice opens whatever printers there are
    QAction* item = form.findChild<QAction*>(GetParam());
    ASSERT_NE(item, nullptr);

    // A sweep of its own, saved before the loop runs: Ctrl+O brings it back.
    const QString other = h.file("other.dizuVOZ");
    std::optional<analyser::SweepRecord> saved;
    if (item == form.MChargerVna) {
        form.EditFrDebut->setText("10");
        form.EditFrFin->setText("20");
        form.EditEchantillons->setText("250");
        form.BpUneMesureClick();
        dialogs.answers = {other};
        form.MSauverVnaClick();
        saved = analyser::loadSweepFile(other.toStdString());
        ASSERT_TRUE(saved);
        form.EditFrDebut->setText("1");
        form.EditFrFin->setText("180");
        form.EditEchantillons->setText("500");
    }

    auto& windows = h.app->windows();
    QString answer;                       // the file dialog's path; empty: no dialog
    std::function<bool()> windowShown;    // the window the command opened
    std::function<void()> closeWindow;
    if (item == form.MChargerVna) answer = other;
    if (item == form.MSauverVna) answer = h.file("saved.dizuVOZ");
    if (item == form.MSauverCSV) answer = h.file("saved.CSV");
    if (item == form.MSauverBmp) answer = h.file("saved.bmp");
    if (item == form.MSauverPNG) answer = h.file("saved.png");
    if (item == form.MImprimer) {
        windowShown = [&] { return windows.get<TFormSelectPRN>().isVisible(); };
        closeWindow = [&] { windows.get<TFormSelectPRN>().hide(); };
    }
    if (item == form.MGenerateur) {
        windowShown = [&] { return windows.get<TFormGene>().isVisible(); };
        closeWindow = [&] { windows.get<TFormGene>().BpFermerClick(); };
    }
    ASSERT_TRUE(!answer.isEmpty() || windowShown);

    startLooping();
    if (!answer.isEmpty()) dialogs.answers = {answer};
    const std::size_t asked = dialogs.asked.size();
    const std::size_t sent = emulator->commands().size();
    press(item);
    EXPECT_TRUE(h.vars->Idle);
    EXPECT_FALSE(form.TimerBoucle->isActive());
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return parkedSince(sent); }, 5s));
    EXPECT_FALSE(form.MGenerateur->isChecked()) << "the measuring mode keeps the check mark";
    if (windowShown) {
        EXPECT_TRUE(windowShown());
    } else {
        EXPECT_EQ(dialogs.asked.size(), asked + 1);
        EXPECT_EQ(askedWhileLooping, 0);
        EXPECT_TRUE(QFile::exists(answer));
    }
    EXPECT_FALSE(sweepArrives()) << "a sweep reached the instrument while the window was open";
    if (closeWindow) closeWindow();
    if (saved) {
        // The loaded sweep is what the window shows, and stays.
        EXPECT_EQ(h.vars->Samples, 250);
        EXPECT_EQ(h.vars->FStartHz, saved->FStartHz);
        EXPECT_TRUE(std::equal(saved->RawMag, saved->RawMag + 251, h.vars->RawMag));
        EXPECT_TRUE(form.windowTitle().contains(other));
        EXPECT_EQ(form.EditEchantillons->text(), "250");
    }
    EXPECT_TRUE(h.vars->Idle);
}

INSTANTIATE_TEST_SUITE_P(LoopShortcuts, StoppingShortcut, ::testing::ValuesIn(kStopping), caseName);

// Quitting during the loop parks the instrument and writes the settings.
TEST_F(LoopShortcutsTest, QuittingDuringTheLoopParksAndWritesTheSettings) {
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);
    ASSERT_TRUE(h.showActive());
    startLooping();
    const std::size_t sent = emulator->commands().size();
    press(form.MQuitter);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(h.vars->Idle);
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return parkedSince(sent); }, 5s));
    EXPECT_TRUE(h.readFile("Divo_dizuVOZ.ini").contains("Version=2008"));
}

// Modes and bands change what the next loop sweep measures; a disabled item does nothing.
class LoopingShortcut : public LoopShortcutsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoopingShortcut, LeavesTheLoopSweeping) {
    TFormVna& form = h.start();
    form.TimerBoucle->setInterval(10);
    ASSERT_TRUE(h.showActive());
    QAction* item = form.findChild<QAction*>(GetParam());
    ASSERT_NE(item, nullptr);
    startLooping();
    press(item);
    EXPECT_FALSE(h.vars->Idle);
    EXPECT_TRUE(sweepArrives(10s));
    form.stopLoop();
}

INSTANTIATE_TEST_SUITE_P(LoopShortcuts, LoopingShortcut, ::testing::ValuesIn(kKeepLooping), caseName);

}  // namespace
