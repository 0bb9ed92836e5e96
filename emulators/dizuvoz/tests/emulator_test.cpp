/*
 * Checks the emulator from the bytes of a command up to the analyser's readings. The parser tests
 * feed text in pieces and look at the events that come out. The model tests skip the port:
 * measure() passes a reply from replyFor() through the analyser's own arithmetic, and the results
 * are compared with the coefficients the model was given. The port tests open the pseudo-terminal
 * as the analyser would and use replyFor() as the reference for what arrives, so they hold only as
 * far as the model tests do.
 */
#include "emulators/dizuvoz/emulator.h"

#include "analyser/core/calibration.h"
#include "analyser/core/compute_measures.h"
#include "platform/serial/serial_port.h"
#include "testing/temp_dir.h"
#include "testing/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

namespace dizuvoz {
namespace {

using namespace std::chrono_literals;

TEST(CommandParser, GroupsFourLinesIntoACommand) {
    CommandParser parser;
    // The feed ends inside a number: the "10" has to be kept and joined to the "02" of the next
    // feed to give 1002. A line counts only once its carriage return has come.
    auto events = parser.feed("0\r-857928\r10");
    ASSERT_TRUE(events.empty());
    events = parser.feed("02\r1931680\r1\r10\r");
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(events[0].command);
    EXPECT_EQ(events[0].command->text(), "0 -857928 1002 1931680");
    // The "1" and "10" left over from the previous feed are the first two lines of this command,
    // so the parser must carry finished lines over as well as partial ones.
    events = parser.feed("1\r0\r");   // completes "1 10 1 0"
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].command->text(), "1 10 1 0");
}

TEST(CommandParser, OverLongLineIsNoNumber) {
    CommandParser parser;
    // 70 characters whose first 64 alone would read as -5.
    const std::string line = "-" + std::string(62, '0') + "5" + std::string(6, '7');
    // The long line must give one bad event and no more. If its tail were read as a fresh line,
    // the four good lines after it would be grouped one place out.
    const auto events = parser.feed(line + "\r0\r10\r1\r0\r");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].command);
    ASSERT_TRUE(events[1].command);
    EXPECT_EQ(events[1].command->text(), "0 10 1 0");
}

TEST(Emulator, WildWordsStillGetAReply) {
    Emulator emulator(EmulatorOptions{});
    const int64_t huge = std::numeric_limits<int64_t>::max();
    // With these words the frequency of a later point, start plus a multiple of step, lies outside
    // 64 bits. The length must still follow from the point count alone: 3 points of 4 bytes.
    EXPECT_EQ(emulator.replyFor({0, huge, 3, huge}).size(), 12u);
    EXPECT_EQ(emulator.replyFor({1, -huge, 3, -huge}).size(), 12u);
}

TEST(CommandParser, BadLineStartsAfresh) {
    CommandParser parser;
    // The bad line also drops the "0" collected before it. Were that kept, the command would come
    // out as "0 0 10 1" with the last "0" left waiting.
    const auto events = parser.feed("0\r+5\r0\r10\r1\r0\r");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].command);
    EXPECT_EQ(events[0].badLine, "+5");
    ASSERT_TRUE(events[1].command);
    EXPECT_EQ(events[1].command->text(), "0 10 1 0");
}

// Runs the analyser's arithmetic over the emulator's reply to a sweep of 1..180 MHz.
std::unique_ptr<analyser::Variables> measure(Load load, bool transmission = false) {
    EmulatorOptions options;
    options.model.load = load;
    Emulator emulator(options);
    auto v = std::make_unique<analyser::Variables>();
    // Samples is the highest index, not the count: points run from 0 to 500, so the command asks
    // for 501.
    v->Samples = 500;
    v->FStartHz = 1000000;
    v->StepHz = 358000;
    v->TransmissionMode = transmission;
    // Frequencies travel as words of 10.737523 per Hz: 10737523 is 1 MHz and 3844033 is the 358
    // kHz step cut to a whole number. These must agree with FStartHz and StepHz above, or the
    // readings are set against the wrong frequencies.
    const Command command{transmission ? 1 : 0, 10737523, 501, 3844033};
    const std::string reply = emulator.replyFor(command);
    EXPECT_EQ(reply.size(), 4u * 501);
    for (int i = 0; i <= 500; ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(reply.data()) + 4 * i;
        // Each word comes low byte first, phase before magnitude. The bytes are read as unsigned
        // because a negative char would spoil the sum.
        v->RawPhase[i] = static_cast<uint16_t>(b[0] + 256 * b[1]);
        v->RawMag[i] = static_cast<uint16_t>(b[2] + 256 * b[3]);
    }
    analyser::ComputeMeasures(*v);
    return v;
}

TEST(LoadModel, AnalyserReadsTheModelledLoads) {
    auto matched = measure(Load::FiftyOhm);
    // A perfect match cannot read exactly 1: the largest magnitude word, 1023, means 39.84 dB, a
    // reflection of 0.0102 and so an SWR of about 1.021.
    EXPECT_LT(matched->SwrRatio[100], 1.03);
    EXPECT_NEAR(matched->RsOhm[100], 50.0, 1.5);

    auto open = measure(Load::Open);
    // Zero loss falls between two words: 20.16 x 1023/60 = 343.7, sent as 344, which reads back as
    // 0.016 dB.
    EXPECT_LT(open->LossDb[100], 0.05);
    EXPECT_GT(open->ZAbsOhm[100], 5000.0);

    auto shorted = measure(Load::Short);
    EXPECT_LT(shorted->ZAbsOhm[100], 1.0);

    auto attenuator = measure(Load::Attenuator, true);
    EXPECT_NEAR(attenuator->LossDb[250], 20.0, 0.06);
}

// The analyser reads back what the model put in, for every load and path, to within
// the quantisation of the words (half a count: 0.029 dB, 0.088 degrees).
TEST(LoadModel, AnalyserArithmeticInvertsTheWords) {
    struct Case { Load load; bool transmission; };
    const Case cases[] = {{Load::Open, false},       {Load::Short, false},      {Load::Antenna, false},
                          {Load::Cable, false},      {Load::Attenuator, true},  {Load::Cable, true},
                          {Load::Through, true}};
    constexpr double kHalfLossCount = 30.0 / 1023.0 + 1e-9;
    constexpr double kHalfPhaseCount = 90.0 / 1023.0 + 1e-9;
    for (const auto& c : cases) {
        SCOPED_TRACE(loadName(c.load) + (c.transmission ? " transmission" : " reflection"));
        // The expected values come from a default model with just the load changed, as in
        // measure(). A parameter altered in one place must be altered in the other.
        LoadModel model;
        model.load = c.load;
        const auto v = measure(c.load, c.transmission);
        int compared = 0;
        for (int i = 0; i <= 500; ++i) {
            // The frequency is worked out from the whole-number words, not from StepHz. The cut
            // step loses about 0.02 Hz a point, some 11 Hz by the last one.
            const double hz = (10737523.0 + i * 3844033.0) / 10.737523;   // words as measure() sends them
            const auto coefficient = c.transmission ? model.transmission(hz) : model.reflection(hz);
            const double lossDb = -20.0 * std::log10(std::abs(coefficient));
            const double phaseDeg = std::fabs(std::arg(coefficient)) * 180.0 / std::numbers::pi;
            ASSERT_NEAR(v->PhaseDeg[i], phaseDeg, kHalfPhaseCount) << "point " << i;
            // Above 39.84 dB the magnitude word stays at 1023 and the loss cannot be recovered.
            // The phase has its own word, so it is checked before this skip.
            if (lossDb + 20.16 > 60.0) continue;   // beyond the detector's 10 bits
            ASSERT_NEAR(v->LossDb[i], std::max(lossDb, 0.0), kHalfLossCount) << "point " << i;
            ++compared;
            // Transmission has no impedance to derive. Near total reflection 1 - rho can approach
            // zero, where half a count moves the impedance without useful bound.
            if (c.transmission || std::abs(coefficient) > 0.99) continue;
            // The impedance follows, within what half a count of each word moves it:
            // dZ = 100 / |1 - rho|^2 x d(rho), d(rho) <= |rho| (0.0034 + 0.0016).
            const auto z = 50.0 * (1.0 + coefficient) / (1.0 - coefficient);
            // std::norm is the squared magnitude, as the formula needs. The 0.005 is half a count
            // of each word: 0.029 dB x ln(10)/20 = 0.0034 and 0.088 degrees = 0.0015 rad. For rho
            // = 1/11, 60 ohm on 50, the tolerance is about 0.055 ohm.
            const double tolerance = 100.0 * std::abs(coefficient) * 0.005 / std::norm(1.0 - coefficient) + 1e-6;
            ASSERT_NEAR(v->RsOhm[i], z.real(), tolerance) << "point " << i;
            // The sign of the reactance is lost with the sign of the phase, so only its size can
            // be compared.
            ASSERT_NEAR(v->XsOhm[i], std::fabs(z.imag()), tolerance) << "point " << i;
        }
        // Keeps the skip for saturated points from emptying the test: at least 401 of the 501
        // points must have had their loss compared.
        EXPECT_GT(compared, 400);
    }
}

TEST(LoadModel, AntennaDipsAtItsResonance) {
    auto v = measure(Load::Antenna);
    int best = 0;
    for (int i = 1; i <= 500; ++i) {
        if (v->SwrRatio[i] < v->SwrRatio[best]) best = i;
    }
    // The resonance lies between grid points; the nearest is index 37 at 14.246 MHz. One step of
    // tolerance allows for that.
    EXPECT_NEAR(v->FreqHz[best], 14.2e6, 358000.0);
    EXPECT_NEAR(v->SwrRatio[best], 1.2, 0.05);   // 60 ohm on 50 ohm
    EXPECT_NEAR(v->RsOhm[best], 60.0, 2.0);
    // 100 points on is 35.8 MHz higher, far off resonance. The index stays in range as long as the
    // dip is found at or below 400.
    EXPECT_GT(v->SwrRatio[best + 100], 5.0);
}

// The emulated instrument is ideal: a calibration taken on what each step asks for (nothing
// connected for reflection, DUT joined to DET for transmission) corrects nothing, so the
// loads then read as they are. Taken on the antenna it would distort every later sweep.
TEST(LoadModel, CalibrationLoadsGiveZeroCorrections) {
    struct Case { Load load; bool transmission; bool sound; };
    const Case cases[] = {{Load::Open, false, true}, {Load::Through, true, true}, {Load::Antenna, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(loadName(c.load));
        const auto v = measure(c.load, c.transmission);
        int largest = 0;   // counts of 60/1023 dB
        // The largest size over the sweep is taken, so one point needing a correction is enough to
        // show. An entry of 0 corresponds to the word 344 of a lossless load.
        for (int i = 0; i <= 500; ++i) largest = std::max(largest, std::abs(analyser::calibrationEntry(v->RawMag[i], false)));
        if (c.sound) {
            EXPECT_EQ(largest, 0);
        } else {
            // 20 dB is 341 counts of 60/1023 dB, so 300 leaves room for the dip falling between
            // grid points.
            EXPECT_GT(largest, 300) << "at its resonance the antenna returns about 20 dB less than the open end";
        }
    }
}

TEST(Emulator, ServesAcrossOpenAndCloseOfThePort) {
    Emulator emulator(EmulatorOptions{});
    for (int round = 0; round < 3; ++round) {
        platform::SerialPort port;
        port.open(emulator.slavePath(), platform::SerialSettings{}, "COM9");
        port.write("0\r10737523\r5\r3844033\r");
        std::string reply;
        // The reply may arrive in pieces, so they are gathered until 5 points x 4 bytes are there.
        // A timeout shows as a mismatch in the comparison that follows.
        testsupport::waitUntil([&] {
            reply += port.readAll();
            return reply.size() >= 20;
        });
        EXPECT_EQ(reply, emulator.replyFor({0, 10737523, 5, 3844033}));
        port.close();
    }
    ASSERT_TRUE(emulator.waitForCommands(3, 5s));
    // One emulator outlives all three openings, so its commands and received bytes add up across
    // them. A byte lost or added by opening or closing the port would show in the received text.
    EXPECT_EQ(emulator.commands().size(), 3u);
    EXPECT_EQ(emulator.received(), "0\r10737523\r5\r3844033\r0\r10737523\r5\r3844033\r0\r10737523\r5\r3844033\r");
}

TEST(Emulator, FaultsShapeTheReply) {
    // A one-point command follows the sweep, so the end of the first reply shows in the
    // stream without waiting for silence.
    const Command sweep{0, 10737523, 5, 3844033};
    const Command point{0, 10, 1, 0};
    struct Case { Fault fault; std::size_t first, second; };
    // The sound replies are 20 and 4 bytes. Short takes one byte off each, Long adds eight to
    // each, and Garbage keeps the lengths.
    const Case cases[] = {{Fault::Short, 19, 3}, {Fault::Long, 28, 12}, {Fault::Garbage, 20, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        EmulatorOptions options;
        options.fault = c.fault;
        Emulator emulator(options);
        platform::SerialPort port;
        port.open(emulator.slavePath(), platform::SerialSettings{}, "COM9");
        port.write("0\r10737523\r5\r3844033\r0\r10\r1\r0\r");
        const std::size_t total = c.first + c.second;
        testsupport::waitUntil([&] { return port.bytesWaiting() >= total; });
        const std::string reply = port.readAll();
        ASSERT_EQ(reply.size(), total);
        // replyFor() gives the sound reply even when a fault is set; the fault is applied only to
        // what goes out on the port.
        const std::string good = emulator.replyFor(sweep);
        if (c.fault == Fault::Short) {
            EXPECT_EQ(reply, good.substr(0, 19) + emulator.replyFor(point).substr(0, 3));
        } else if (c.fault == Fault::Long) {
            EXPECT_EQ(reply.substr(0, 20), good);
        } else {
            EXPECT_NE(reply.substr(0, 20), good);
        }
    }
}

// The load file is read before each sweep: a known name there becomes the load; a missing
// or empty file, or an unknown name, leaves the load as it was.
TEST(Emulator, LoadFileNamesTheLoadOfEachSweep) {
    testsupport::TempDir dir;
    const std::string loadFile = dir.file("load");
    // The log callback runs on the emulator's serving thread while the test thread reads the list.
    // Mutex and list are declared before the emulator so that they outlive it.
    std::mutex logMutex;
    std::vector<std::string> log;
    EmulatorOptions options;
    options.loadFile = loadFile;
    options.log = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        log.push_back(line);
    };
    Emulator emulator(options);
    Emulator reference(EmulatorOptions{});
    platform::SerialPort port;
    port.open(emulator.slavePath(), platform::SerialSettings{}, "COM9");

    struct Step { std::optional<std::string> file; Load load; };   // no file: removed
    // The order matters, since each step starts from the load the one before left: "bogus" and the
    // empty file keep Short, and removing the file keeps Through. Blanks around a name are ignored
    // and the first of two names counts.
    const Step steps[] = {
        {std::nullopt, Load::Antenna},    {"open\n", Load::Open},       {"  short \n\n", Load::Short},
        {"bogus\n", Load::Short},         {"", Load::Short},            {"through", Load::Through},
        {std::nullopt, Load::Through},    {"antenna\nopen\n", Load::Antenna},
    };
    const Command sweep{0, 10737523, 5, 3844033};
    const Command through{1, 10737523, 5, 3844033};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.file ? "file \"" + *step.file + "\"" : std::string("no file"));
        if (step.file) {
            dir.writeFile("load", *step.file);
        } else {
            std::remove(loadFile.c_str());
        }
        LoadModel model;
        model.load = step.load;
        // The reference has no load file, so its load is just what is set here.
        reference.setLoad(model);
        // Two sweeps per step make the emulator meet "bogus" twice, which the check for a single
        // report at the end relies on. Each reply is read in full before the file changes again.
        for (const Command& command : {sweep, through}) {
            port.write(std::to_string(command.mode) + "\r10737523\r5\r3844033\r");
            std::string reply;
            ASSERT_TRUE(testsupport::waitUntil([&] {
                reply += port.readAll();
                return reply.size() >= 20;
            }));
            EXPECT_EQ(reply, reference.replyFor(command)) << "mode " << command.mode;
        }
    }
    // Declared last, this lock is released before the emulator is destroyed, so a final log line
    // from its thread cannot block on it.
    std::lock_guard lock(logMutex);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("unknown load \"bogus\"") == 0; }),
              1)
        << "an unknown name is reported once, not at every sweep";
    EXPECT_NE(std::find(log.begin(), log.end(), "load open"), log.end());
}

}  // namespace
}  // namespace dizuvoz
