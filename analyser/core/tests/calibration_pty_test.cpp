// A calibration run against the emulated dizuVOZ over a real pseudo-terminal: both
// steps, the saved file, and its use after a restart.
#include "analyser/core/calibration.h"
#include "analyser/core/calibration_file.h"
#include "analyser/core/compute_measures.h"

#include "analyser/core/tests/settings_file_test_support.h"
#include "analyser/compress/lzrw1.h"
#include "emulators/dizuvoz/emulator.h"
#include "analyser/core/tests/link_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace analyser {
namespace {

using namespace std::chrono_literals;

// Calibration tables from the loads the steps are taken on.
dizuvoz::LoadModel load(dizuvoz::Load kind) {
    dizuvoz::LoadModel model;
    model.load = kind;
    return model;
}

class CalibrationOverPty : public test::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        emulator = std::make_unique<dizuvoz::Emulator>(dizuvoz::EmulatorOptions{});
        catalogue = std::make_unique<platform::PortCatalogue>(platform::ComMap{{7, emulator->slavePath()}},
                                                              platform::CatalogueSources{false, false, "/nonexistent"});
        port = std::make_unique<SerialInstrumentPort>(*catalogue);
        startProgram(*vars);
    }

    // What start-up leaves for the link: the configured port, found.
    void startProgram(Variables& v) {
        v.ComNumber = 7;
        v.ComSelected = true;
        link = std::make_unique<InstrumentLink>(v, *port, clock);
        link->setView(&view);
    }

    // Magnitude word of calibration point k (1..1000) in the reply to the last command:
    // with the start-step compensation, reply sample k + 1.
    int replyMag(int k) const {
        const std::string reply = emulator->replyFor(emulator->commands().back());
        const auto* b = reinterpret_cast<const unsigned char*>(reply.data()) + 4 * (k + 1);
        return b[2] + 256 * b[3];
    }

    test::FastClock clock{10};
    test::RecordingView view;
    std::unique_ptr<dizuvoz::Emulator> emulator;
    std::unique_ptr<platform::PortCatalogue> catalogue;
    std::unique_ptr<SerialInstrumentPort> port;
    std::unique_ptr<InstrumentLink> link;
};

TEST(CalibrationEntry, IsTheReferenceLessTheWord) {
    const struct {
        uint16_t word;
        bool vna1;
        int16_t entry;
    } cases[] = {{344, false, 0}, {1023, false, -679}, {0, false, 344}, {0, true, 511}, {511, true, 0}, {1023, true, -512}};
    for (const auto& c : cases) EXPECT_EQ(calibrationEntry(c.word, c.vna1), c.entry) << c.word << " " << c.vna1;
}

TEST_F(CalibrationOverPty, BothStepsSavedThenAppliedAfterARestart) {
    // Transmission: DUT joined to DET through a 20 dB attenuator stands for the cable.
    emulator->setLoad(load(dizuvoz::Load::Attenuator));
    ASSERT_TRUE(runCalibrationStep(*vars, *link, clock, CalibrationPath::Transmission));
    EXPECT_EQ(emulator->received(), "1\r-857928\r1002\r1931680\r");
    EXPECT_TRUE(vars->ComOpen) << "the transmission step leaves the port open";
    const auto& record = vars->CalibrationRecord;
    for (int k = 1; k <= 1000; ++k) ASSERT_EQ(record.transmission(k), 344 - replyMag(k)) << k;
    EXPECT_EQ(record.TransmissionDone, 1);
    EXPECT_EQ(record.ReflectionDone, 0);
    const CalibrationRecord afterTransmission = record;

    // Reflection with a lossy cable, so that every entry differs.
    emulator->clearLog();
    emulator->setLoad(load(dizuvoz::Load::Cable));
    ASSERT_TRUE(runCalibrationStep(*vars, *link, clock, CalibrationPath::Reflection));
    EXPECT_EQ(emulator->received(), "0\r-857928\r1002\r1931680\r");
    EXPECT_FALSE(vars->ComOpen);
    EXPECT_FALSE(port->isOpen());
    for (int k = 1; k <= 1000; ++k) ASSERT_EQ(record.reflection(k), 344 - replyMag(k)) << k;
    EXPECT_EQ(0, std::memcmp(record.TransmissionCal, afterTransmission.TransmissionCal, sizeof record.TransmissionCal))
        << "a step leaves the other table alone";
    EXPECT_EQ(record.ReflectionDone, 1);
    EXPECT_EQ(record.TransmissionDone, 1);

    ASSERT_TRUE(saveCalibration(*vars));
    const std::string file = readFile("Divo_dizuVOZ.cal");
    const auto decoded = compressor::decompressBytes({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
    ASSERT_EQ(decoded.size(), 4008u);
    const auto expected = calibrationRecordBytes(record);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), expected.begin()));
    EXPECT_EQ(std::vector<uint8_t>(decoded.begin(), decoded.begin() + 8),
              (std::vector<uint8_t>{0xE8, 0x2A, 0xCB, 0x01, 1, 1, 0, 0}));

    // A restart: a fresh state loads the file and the next sweeps take its tables.
    auto next = std::make_unique<Variables>();
    next->AppDir = vars->AppDir;
    ASSERT_TRUE(LoadCalibration(*next));
    EXPECT_EQ(calibrationRecordBytes(next->CalibrationRecord), expected);
    startProgram(*next);

    // 18..180 MHz in 900 intervals: the resampling starts at table entry 100 and moves one
    // entry per point (without the start-step compensation, which starts one step low).
    view.compensation = false;
    ASSERT_TRUE(link->OpenPort());
    ASSERT_TRUE(link->Sweep(900, false, 18e6, 180e6));
    for (int j = 1; j <= 900; ++j) ASSERT_EQ(next->CalSweepRef[j], record.reflection(99 + j)) << j;
    view.compensation = true;

    // The attenuator measured through its own calibration reads about 0 dB everywhere.
    emulator->setLoad(load(dizuvoz::Load::Attenuator));
    next->Samples = 500;
    next->FStartHz = 1000000;
    next->FEndHz = 180000000;
    next->TransmissionMode = true;
    ASSERT_TRUE(link->Sweep(next->Samples, true, next->FStartHz, next->FEndHz));
    link->ClosePort();
    ComputeMeasures(*next);
    for (int i = 0; i <= 500; ++i) ASSERT_NEAR(next->LossDb[i], 0.016, 0.06) << i;
    EXPECT_TRUE(messages.empty());
}

// A failed step leaves both tables and closes the port. The reflection step marks its
// flag once the port is open, before the sweep, so the mark stays after a failed sweep.
TEST_F(CalibrationOverPty, FailedStepLeavesTheTablesAndClosesThePort) {
    for (int k = 0; k < CalibrationRecord::kEntries; ++k) vars->CalibrationRecord.ReflectionCal[k] = 5;
    const CalibrationRecord start = vars->CalibrationRecord;
    test::FastClock fast(1000);   // the 51.84 s wait of a silent instrument in 52 ms
    emulator->setFault(dizuvoz::Fault::Silent);
    for (CalibrationPath path : {CalibrationPath::Reflection, CalibrationPath::Transmission}) {
        const bool reflection = path == CalibrationPath::Reflection;
        SCOPED_TRACE(reflection ? "reflection" : "transmission");
        vars->CalibrationRecord = start;
        messages.clear();
        InstrumentLink silent(*vars, *port, fast);
        silent.setView(&view);
        EXPECT_FALSE(runCalibrationStep(*vars, silent, fast, path));
        EXPECT_FALSE(port->isOpen());
        EXPECT_FALSE(vars->ComOpen);
        CalibrationRecord expected = start;
        expected.ReflectionDone = reflection ? 1 : 0;
        EXPECT_EQ(calibrationRecordBytes(vars->CalibrationRecord), calibrationRecordBytes(expected));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, kNoReceiptError);
    }

    // A port that cannot be opened: nothing is marked.
    vars->CalibrationRecord = start;
    messages.clear();
    vars->ComNumber = 9;
    EXPECT_FALSE(runCalibrationStep(*vars, *link, clock, CalibrationPath::Reflection));
    EXPECT_FALSE(vars->ComOpen);
    EXPECT_EQ(calibrationRecordBytes(vars->CalibrationRecord), calibrationRecordBytes(start));
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
}  // namespace analyser
