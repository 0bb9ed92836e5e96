// The File menu's data commands on a sweep of the emulated instrument: a .dizuVOZ file
// saved, then loaded by a restarted program, refused files, and the CSV export.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <limits>
#include <span>
#include <gtest/gtest.h>

#include "analyser/core/language.h"
#include "analyser/core/sweep_file.h"
#include "analyser/ui/file_dialogs.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/scripted_file_dialogs.h"
#include "analyser/ui/tests/window_harness.h"
#include "emulators/dizuvoz/emulator.h"

using analyser::LangSlot;
using analyser::ui::FileDialogRequest;
using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::ScriptedFileDialogs;
using analyser::ui::test::sweepTenToTwentyMHz;
using analyser::ui::test::WindowHarness;

namespace {

// What a user sees of a sweep: the computed curves, the markers and switches, the edits
// and the drawn graph.
struct SweepOnScreen {
    // The seven curves of onScreen's list stand end to end, each with Samples + 1 values: 250
    // intervals give 7 * 251 = 1757 numbers.
    std::vector<double> curves;
    int m1 = 0, m2 = 0;
    // Ten trace and scale buttons in the order of onScreen's list, then the transmission menu item
    // at index 10.
    std::vector<bool> switches;
    // Start, end, sample count and loss offset, in that order; the restart test reads the offset
    // alone as edits[3].
    std::vector<QString> edits;
    QImage graph;
    std::string caption;
    // Compares member by member, the doubles exactly. A NaN in a curve would make a snapshot
    // unequal even to itself.
    bool operator==(const SweepOnScreen&) const = default;
};

// Copies values out of the form and its variables, so a snapshot stays usable after the program it
// was taken from has ended.
SweepOnScreen onScreen(TFormVna& f) {
    const auto& v = f.vars();
    SweepOnScreen s;
    // Samples counts intervals, not points: the points run from 0 to Samples, hence the + 1 in the
    // copied range.
    for (const double* curve : {v.FreqHz, v.LossDb, v.PhaseDeg, v.SwrRatio, v.ZAbsOhm, v.RsOhm, v.XsOhm})
        s.curves.insert(s.curves.end(), curve, curve + v.Samples + 1);
    s.m1 = v.M1Index;
    s.m2 = v.M2Index;
    // The list names the common base class because check boxes and radio buttons have different
    // pointer types, from which no single element type could be deduced.
    for (const QAbstractButton* b : std::initializer_list<const QAbstractButton*>{
             f.TraceM1, f.TraceM2, f.TraceSWR, f.TraceZ, f.TraceRL, f.TracePhase, f.TraceRs, f.TraceXS, f.Echelle30,
             f.Echelle60})
        s.switches.push_back(b->isChecked());
    // The mode is a menu item and no button of the list above, so it is added by itself.
    s.switches.push_back(f.MTransmission->isChecked());
    s.edits = {f.EditFrDebut->text(), f.EditFrFin->text(), f.EditEchantillons->text(), f.EditCalageRl->text()};
    s.graph = f.Image->pixmap().toImage();
    s.caption = f.windowTitle().toStdString();
    return s;
}

// Joins a window harness, the emulated instrument and a queue of dialog answers. A test starts the
// program itself, calls sweep() for a known picture, then queues paths and triggers menu commands.
class DataFilesWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before a test calls h.start(), so that the file commands get their paths from the
        // queue.
        h.fileDialogs = &dialogs;
    }

    // One sweep of 10..20 MHz in 250 intervals, with both markers and a display of its own.
    void sweep(TFormVna& f, bool transmission) {
        dizuvoz::LoadModel model;
        model.load = transmission ? dizuvoz::Load::Attenuator : dizuvoz::Load::Antenna;
        emulator->setLoad(model);
        // The mode comes first: its click chooses the traces shown and would undo the trace
        // settings made below.
        if (transmission) f.MTransmissionClick();
        // ASSERT_TRUE returns from the function on failure, which is why this helper returns void.
        ASSERT_TRUE(sweepTenToTwentyMHz(f));
        f.TraceM1->setChecked(true);
        f.TraceM2->setChecked(true);
        // Sample indices, not frequencies: with steps of 40 kHz, 40 is 11.6 MHz and 200 is 18 MHz.
        f.setMarkers(40, 200);
        f.TraceZ->setChecked(true);
        f.TraceRL->setChecked(false);
        f.Echelle60->setChecked(true);
        // The scale value is set beside its button, so that both agree when the graph is drawn.
        h.vars->RLScale = 60;
        // Written with the decimal sign in force, so that it reads as the number -3.5: "-3,5" in
        // the comma case.
        f.EditCalageRl->setText(QString("-3") + QString::fromStdString(h.vars->DecimalChar) + "5");
        // Drawn last, because onScreen compares the picture: markers, traces, scale and offset
        // must all be set by then.
        f.DrawGraph();
    }

    WindowHarness h;
    EmulatedInstrument instrument{h, {}};
    // Borrowed from the instrument, which owns it. It is declared after the instrument because its
    // initial value is read from it.
    dizuvoz::Emulator* emulator = instrument.emulator.get();
    ScriptedFileDialogs dialogs;
};

// Both kinds of sweep, and numbers typed and shown with a decimal comma.
TEST_F(DataFilesWindowTest, ASavedSweepLoadsBackAfterARestartAsItWasShown) {
    const struct {
        const char* name;
        bool transmission;
        // Applied after each of the two starts of a case, since the restarted program does not get
        // it from the first one.
        const char* decimalChar;   // empty: the system's
    } cases[] = {{"antenna", false, ""}, {"transmission", true, ""}, {"comma", false, ","}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool transmission = c.transmission;
        const QString path = h.file(QString(c.name) + ".dizuVOZ");
        TFormVna& f = h.start();
        if (*c.decimalChar) h.vars->DecimalChar = c.decimalChar;
        sweep(f, transmission);
        // Not const: the expected caption is replaced after the load, when it has to name the
        // file.
        SweepOnScreen saved = onScreen(f);

        dialogs.answers = {path};
        f.MSauverVna->trigger();
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(onScreen(f), saved) << "saving changes nothing on screen";

        // Ends the first program. The form f is not used from here on; the snapshot holds copies.
        h.app.reset();
        TFormVna& g = h.start();
        if (*c.decimalChar) h.vars->DecimalChar = c.decimalChar;
        // The fresh window must differ from the saved one, or the comparisons below could pass
        // without the load doing anything.
        ASSERT_NE(onScreen(g), saved);
        // Drops the messages of the start-up, so that an empty list after the load speaks for the
        // load alone.
        h.messages.clear();
        dialogs.answers = {path};
        g.MChargerVna->trigger();
        EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());
        saved.caption = " Divo dizuVOZ - Mode : " + h.vars->ModeCaption + " ( " + path.toStdString() + ")";
        const SweepOnScreen loaded = onScreen(g);
        // The parts are compared one by one, so that a failure tells which of them was lost.
        EXPECT_EQ(loaded.curves, saved.curves);
        EXPECT_EQ(loaded.m1, 40);
        EXPECT_EQ(loaded.m2, 200);
        EXPECT_EQ(loaded.switches, saved.switches);
        EXPECT_EQ(loaded.edits, saved.edits);
        EXPECT_EQ(loaded.caption, saved.caption);
        // Compared without a tolerance: the file holds the offset as a float, and -3.5 is exact in
        // one.
        EXPECT_EQ(h.vars->RLOffset, -3.5);
        EXPECT_EQ(loaded.edits[3], "-3" + QString::fromStdString(h.vars->DecimalChar) + "5");
        // 10 MHz over 250 intervals gives 40000 Hz.
        EXPECT_EQ(g.LabelSteps->text(), "(Step : 40000 Hz)");
        EXPECT_EQ(loaded.graph, saved.graph);
        // A load leaves this flag up, as a change of the start frequency edit does.
        EXPECT_TRUE(h.vars->RecalcCal);
        h.app.reset();
    }
    // Titles and filters of the language texts; the data save starts with an empty name,
    // the open dialog with the last one chosen.
    ASSERT_EQ(dialogs.asked.size(), 6u);
    // Three cases with one save and one load each make the six requests.
    for (const auto& [kind, request] : dialogs.asked) {
        EXPECT_EQ(request.title, kind == "save" ? "Sauver un fichier au format dizuVOZ"
                                                : "Charger un fichier au format dizuVOZ");
        EXPECT_EQ(request.filter.toStdString(), "Fichier dizuVOZ (*.dizuVOZ)|*.dizuVOZ");
        EXPECT_EQ(request.defaultSuffix, "dizuVOZ");
        EXPECT_EQ(request.fileName, "");   // a new program each time
    }
    // The part after the bar is dropped: in Qt's form the pattern in the brackets is the one that
    // counts.
    EXPECT_EQ(analyser::ui::qtNameFilter(dialogs.asked[0].second.filter), "Fichier dizuVOZ (*.dizuVOZ)");
}

TEST_F(DataFilesWindowTest, RefusedFilesAreReportedAndChangeNothing) {
    TFormVna& f = h.start();
    sweep(f, false);
    dialogs.answers = {h.file("good.dizuVOZ")};
    f.MSauverVna->trigger();
    const QByteArray good = h.readFile("good.dizuVOZ");
    // Makes sure that the half cut off and the byte changed in the middle fall inside real
    // content.
    ASSERT_GT(good.size(), 100);
    QByteArray flipped = good;
    // Changes a single bit of the middle byte and keeps the length, so the refusal has to come
    // from the content.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    // The saved sweep again, through the container, with another offset.
    const auto withOffset = [&](float offsetDb) {
        // Decoding and encoding again gives a well-formed container around the new offset, so the
        // outcome of the load depends on that offset alone.
        auto record = analyser::decodeSweepFile(std::span(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
        // EXPECT, because ASSERT would need a function returning nothing.
        EXPECT_TRUE(record);
        record->RlOffsetDb = offsetDb;
        const std::vector<uint8_t> bytes = analyser::encodeSweepFile(*record);
        // Copies the bytes, as the vector ends with this call.
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    };

    const struct {
        const char* name;
        QByteArray content;
        const char* message;
    } cases[] = {
        {"empty.dizuVOZ", QByteArray(), "dizuVOZ file incompatible !"},
        {"text.dizuVOZ", QByteArray("Frequency,Loss\r\n1000000,12.5\r\n"), "dizuVOZ file incompatible !"},
        {"cut.dizuVOZ", good.left(good.size() / 2), "dizuVOZ file incompatible !"},
        {"flipped.dizuVOZ", flipped, "dizuVOZ file incompatible !"},
        {"nan.dizuVOZ", withOffset(std::numeric_limits<float>::quiet_NaN()), "dizuVOZ file incompatible !"},
        {"inf.dizuVOZ", withOffset(std::numeric_limits<float>::infinity()), "dizuVOZ file incompatible !"},
        {"-inf.dizuVOZ", withOffset(-std::numeric_limits<float>::infinity()), "dizuVOZ file incompatible !"},
        {"missing.dizuVOZ", QByteArray(), "Cannot open file"},
    };
    // Taken once before all the cases: a change made by any refused file would show against it.
    const SweepOnScreen before = onScreen(f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing file is not written, so its path leads nowhere; its empty content is not
        // used.
        if (std::string(c.name) != "missing.dizuVOZ") h.writeFile(c.name, c.content);
        h.messages.clear();
        dialogs.answers = {h.file(c.name)};
        f.MChargerVna->trigger();
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].kind, platform::MessageKind::Error);
        // With a start position of 0, rfind can match only at the beginning, so this checks a
        // prefix and lets more text follow.
        EXPECT_EQ(h.texts()[0].rfind(c.message, 0), 0u) << h.texts()[0];
        EXPECT_EQ(onScreen(f), before);
    }

    // Finite offsets load: the offset as typed; a longer one (another writer's) whole, past
    // the five characters one can type; one out of the edit's range is set to 0 as a typed
    // one is. The sweep then saves back.
    const QString point = QString::fromStdString(h.vars->DecimalChar);
    const struct {
        float offsetDb;
        QString shown;
        // The value of the decimal text, not of the widened float: -3.37f is off by about 1e-7 as
        // a double, which the tolerance of 1e-12 below would not pass.
        double applied;
    } finite[] = {{-3.37f, "-3" + point + "37", -3.37}, {-12.3456f, "-12" + point + "3456", -12.3456}, {1e30f, "0", 0.0}};
    for (const auto& c : finite) {
        SCOPED_TRACE(c.offsetDb);
        h.writeFile("finite.dizuVOZ", withOffset(c.offsetDb));
        h.messages.clear();
        // Taken in order: the load gets the first path, the save the second.
        dialogs.answers = {h.file("finite.dizuVOZ"), h.file("again.dizuVOZ")};
        f.MChargerVna->trigger();
        EXPECT_EQ(f.EditCalageRl->text(), c.shown);
        EXPECT_NEAR(h.vars->RLOffset, c.applied, 1e-12);
        f.MSauverVna->trigger();
        EXPECT_TRUE(h.messages.empty()) << ::testing::PrintToString(h.texts());
        // Read back by the core loader and not through the window, so the check sees what the file
        // really holds.
        const auto saved = analyser::loadSweepFile(h.file("again.dizuVOZ").toStdString());
        ASSERT_TRUE(saved);
        // Rounding back to float gives the stored -3.37f again; for 1e30 the file now holds the 0
        // that replaced it.
        EXPECT_EQ(saved->RlOffsetDb, static_cast<float>(c.applied));
    }
}

// CSV of the shown sweep; a cancelled dialog writes nothing and says nothing.
TEST_F(DataFilesWindowTest, CsvExportWritesEveryPointAndCancelChangesNothing) {
    TFormVna& f = h.start();
    sweep(f, false);
    const SweepOnScreen before = onScreen(f);
    h.messages.clear();
    // One cancelled answer for each of the three commands below.
    dialogs.answers = {std::nullopt, std::nullopt, std::nullopt};
    f.MSauverVna->trigger();
    f.MChargerVna->trigger();
    f.MSauverCSV->trigger();
    EXPECT_EQ(onScreen(f), before);
    EXPECT_TRUE(h.messages.empty());

    const QString path = h.file("sweep.CSV");
    dialogs.answers = {path};
    f.MSauverCSV->trigger();
    // Refers into the list of requests, so it is used only before the next dialog adds to that
    // list.
    const FileDialogRequest& asked = dialogs.asked.back().second;
    EXPECT_EQ(asked.title.toStdString(), h.vars->LangText[LangSlot::SaveCsvTitle].str());
    EXPECT_EQ(asked.filter.toStdString(), "Fichier Zplots (*.CSV)|*.CSV");
    EXPECT_EQ(asked.defaultSuffix, "CSV");
    // Splitting at LF leaves the CR at the end of each line, as the header check shows, and an
    // empty piece after the last line.
    const QList<QByteArray> lines = h.readFile("sweep.CSV").split('\n');
    ASSERT_EQ(lines.size(), 1 + 251 + 1);   // header, points 0..250, nothing after the last CR LF
    EXPECT_EQ(lines[0], "\"Frequency(Hz)\",\"Return Loss(dB)\",\"Phase(deg)\"\r");
    EXPECT_TRUE(lines[1].startsWith("10000000,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[251].startsWith("20000000,")) << lines[251].toStdString();
    EXPECT_EQ(lines[252], "");

    // The save dialog shows the last name used; a data save clears it.
    dialogs.answers = {std::nullopt, std::nullopt};
    // Cancelled, but the request is recorded all the same, with the name it proposed.
    f.MSauverCSV->trigger();
    EXPECT_EQ(dialogs.asked.back().second.fileName, path);
    f.MSauverVna->trigger();
    EXPECT_EQ(dialogs.asked.back().second.fileName, "");
}

}  // namespace
