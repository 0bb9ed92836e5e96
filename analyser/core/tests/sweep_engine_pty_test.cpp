// The instrument link against the emulated dizuVOZ over a real pseudo-terminal.
#include "analyser/core/compute_measures.h"
#include "analyser/core/sweep_engine.h"

#include "analyser/core/tests/emulated_link_fixture.h"
#include "emulators/dizuvoz/emulator.h"
#include "platform/serial/pseudo_terminal.h"
#include "testing/scoped_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace analyser {
namespace {

using namespace std::chrono_literals;

// Ties the link to the emulated instrument, with a clock that runs ten times fast unless told
// otherwise. Tests compare a stored point with the emulator's own reply to the same command, which
// shows whether a sample landed at the right index.
class LinkOverPty : public test::EmulatedLinkTest {
protected:
    explicit LinkOverPty(double clockSpeed = 10) : EmulatedLinkTest(std::make_unique<test::FastClock>(clockSpeed)) {}

    void SetUp() override {
        // The base set-up runs first and these values go on top of it. ComSelected has to be true,
        // or OpenPort refuses with an access error.
        EmulatedLinkTest::SetUp();
        vars->ComNumber = kInstrumentCom;
        vars->ComSelected = true;
        vars->DecimalChar = ".";
    }

    // The words of reply sample j of a command.
    std::pair<int, int> sampleOf(const dizuvoz::Command& command, int j) const {
        // A sample is four bytes, phase then magnitude, low byte first: 0x34 0x12 gives 52 + 256 x
        // 18 = 4660. The cast matters because a plain char may be signed, and bytes from 0x80 up
        // would then count as negative.
        const std::string reply = emulator->replyFor(command);
        const auto* b = reinterpret_cast<const unsigned char*>(reply.data()) + 4 * j;
        return {b[0] + 256 * b[1], b[2] + 256 * b[3]};
    }

    // Phase first, in the same order as sampleOf, so that the two pairs can be compared directly.
    std::pair<int, int> point(int i) const { return {vars->RawPhase[i], vars->RawMag[i]}; }
};

// A command holds the mode, the start word, the number of samples and the step word, a word being
// Hz x 10.737523. The step is 179 MHz / 500 = 358000 Hz, or 3844033. Compensation starts one step
// low, at 642000 Hz, or 6893490. Two samples more than the sweep has are requested, hence 502.
TEST_F(LinkOverPty, DefaultSweepWithStepCompensation) {
    const testsupport::ScopedLocale english(testsupport::kEnglishDesktop);   // "," between thousands
    ASSERT_TRUE(link->OpenPort());
    ASSERT_TRUE(link->Sweep(vars->Samples, vars->TransmissionMode, vars->FStartHz, vars->FEndHz));
    EXPECT_EQ(emulator->received(), "0\r6893490\r502\r3844033\r");
    EXPECT_EQ(vars->StepHz, 358000.0f);

    // Point i stands for start + i x step: reply sample i + 1; point 0 repeats point 1,
    // so points 0 and 1 both hold reply sample 2.
    const dizuvoz::Command sent{0, 6893490, 502, 3844033};
    for (int i = 1; i <= 500; ++i) ASSERT_EQ(point(i), sampleOf(sent, i + 1)) << "point " << i;
    EXPECT_EQ(point(0), sampleOf(sent, 2));
    EXPECT_EQ(point(1), sampleOf(sent, 2));

    EXPECT_FALSE(vars->RecalcCal);
    EXPECT_TRUE(vars->ComOpen);
    // The LED goes on and off once, progress runs from 0% to an empty text, and the step text
    // comes twice, the second time with its thousands grouped.
    EXPECT_EQ(view.led, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.progress.front(), "0%");
    EXPECT_EQ(view.progress.back(), "");
    EXPECT_EQ(view.steps, (std::vector<std::string>{"(Step : 358000 Hz)", "(Step : 358,000Hz)"}));
    EXPECT_TRUE(messages.messages.empty());
}

// The start word is now that of the plain 1 MHz, and reply sample i goes straight to point i, up
// to the extra point 501.
TEST_F(LinkOverPty, SweepWithoutCompensationUsesEverySample) {
    view.compensation = false;
    ASSERT_TRUE(link->OpenPort());
    ASSERT_TRUE(link->Sweep(500, false, 1e6, 180e6));
    EXPECT_EQ(emulator->received(), "0\r10737523\r502\r3844033\r");
    const dizuvoz::Command sent{0, 10737523, 502, 3844033};
    for (int i = 0; i <= 501; ++i) ASSERT_EQ(point(i), sampleOf(sent, i)) << "point " << i;
}

TEST_F(LinkOverPty, CommandsOfEachUse) {
    struct Case {
        const char* what;
        bool compensation;
        bool (*run)(InstrumentLink&);
        const char* bytes;
    };
    // With 1000 samples the step is 179.9 MHz / 1000 = 179900 Hz. One step below 100 kHz is -79900
    // Hz, so the compensated calibration sends a negative start word, -857928. CW output is a
    // command for one sample with a step of 0.
    const Case cases[] = {
        {"transmission", true, [](InstrumentLink& l) { return l.Sweep(500, true, 1e6, 180e6); },
         "1\r6893490\r502\r3844033\r"},
        {"calibration", true, [](InstrumentLink& l) { return l.Sweep(1000, false, 100000, 180e6); },
         "0\r-857928\r1002\r1931680\r"},
        {"calibration uncompensated", false, [](InstrumentLink& l) { return l.Sweep(1000, true, 100000, 180e6); },
         "1\r1073752\r1002\r1931680\r"},
        {"CW output", true, [](InstrumentLink& l) { return l.SetGeneratorFrequency(10000000, 10.737523); },
         "0\r107375230\r1\r0\r"},
    };
    ASSERT_TRUE(link->OpenPort());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emulator->clearLog();
        view.compensation = c.compensation;
        ASSERT_TRUE(c.run(*link));
        // CW output does not wait for a reply, so the emulator may still be reading when the call
        // returns; without this wait the log could be incomplete.
        ASSERT_TRUE(emulator->waitForCommands(1, 5s));
        EXPECT_EQ(emulator->received(), c.bytes);
        EXPECT_TRUE(port->isOpen());
    }
    // Still the step of the calibration sweeps: CW output ran last and does not touch it.
    EXPECT_EQ(vars->StepHz, 179900.0f);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(LinkOverPty, ParkSendsItsCommandAndClosesThePort) {
    ASSERT_TRUE(link->OpenPort());
    // Parking is an ordinary command for one sample, with 10 as its start word, followed by
    // closing the port.
    ASSERT_TRUE(link->ParkInstrument());
    EXPECT_FALSE(vars->ComOpen);
    EXPECT_FALSE(port->isOpen());
    ASSERT_TRUE(emulator->waitForCommands(1, 5s));
    EXPECT_EQ(emulator->received(), "0\r10\r1\r0\r");
    // Parking a closed port sends nothing.
    EXPECT_TRUE(link->ParkInstrument());
    // The instrument keeps serving after the close: the next task opens the port again.
    ASSERT_TRUE(link->OpenPort());
    ASSERT_TRUE(link->Sweep(10, false, 1e6, 2e6));
    // The two commands are the first parking and the sweep, which proves that parking the closed
    // port sent none.
    EXPECT_EQ(emulator->commands().size(), 2u);
}

// The probe asks for one sample, so the right answer is exactly four bytes within its waiting
// time. Too many bytes count as not found, just as silence or a late answer does.
TEST_F(LinkOverPty, ProbeFindsOnlyAnInstrumentAnsweringFourBytes) {
    struct Case {
        dizuvoz::Fault fault;
        bool found;
    };
    const Case cases[] = {{dizuvoz::Fault::None, true},
                          {dizuvoz::Fault::Silent, false},
                          {dizuvoz::Fault::Long, false},
                          {dizuvoz::Fault::Late, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        emulator->setFault(c.fault);
        emulator->clearLog();
        ASSERT_TRUE(link->OpenPort());
        // Empties both directions before the probe, so that bytes left on the line cannot be
        // counted with its answer.
        port->discardReceive();
        port->discardTransmit();
        EXPECT_EQ(link->probeInstrument(), c.found);
        EXPECT_EQ(emulator->received(), "0\r10738087\r1\r0\r");
        link->ClosePort();
    }
}

// The first sweep takes the 12 samples it asked for and succeeds in spite of the surplus. If the
// second sweep did not discard the rest, its points would start with old data. Its start word is
// (1 MHz - 100 kHz) x 10.737523 = 9663771.
TEST_F(LinkOverPty, LongReplyIsCutAndItsRestDiscardedByTheNextSweep) {
    emulator->setFault(dizuvoz::Fault::Long);
    ASSERT_TRUE(link->OpenPort());
    ASSERT_TRUE(link->Sweep(10, false, 1e6, 2e6));
    emulator->setFault(dizuvoz::Fault::None);
    ASSERT_TRUE(link->Sweep(10, false, 1e6, 2e6));
    const dizuvoz::Command sent{0, 9663771, 12, 1073752};
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(point(i), sampleOf(sent, i + 1)) << "point " << i;
    EXPECT_TRUE(messages.messages.empty());
}

// Senseless words still have to come out of ComputeMeasures as usable numbers: no NaN in the SWR
// or the impedance, and no negative loss.
TEST_F(LinkOverPty, GarbageReplyIsComputedWithoutFault) {
    emulator->setFault(dizuvoz::Fault::Garbage);
    ASSERT_TRUE(link->OpenPort());
    ASSERT_TRUE(link->Sweep(vars->Samples, false, vars->FStartHz, vars->FEndHz));
    ComputeMeasures(*vars);
    for (int i = 0; i <= vars->Samples; ++i) {
        ASSERT_FALSE(std::isnan(vars->SwrRatio[i]));
        ASSERT_FALSE(std::isnan(vars->ZAbsOhm[i]));
        ASSERT_GE(vars->LossDb[i], 0.0);
    }
}

TEST_F(LinkOverPty, AntennaSweepDipsAtResonance) {
    dizuvoz::LoadModel model;
    model.load = dizuvoz::Load::Antenna;
    emulator->setLoad(model);
    ASSERT_TRUE(link->OpenPort());
    ASSERT_TRUE(link->Sweep(vars->Samples, false, vars->FStartHz, vars->FEndHz));
    ComputeMeasures(*vars);
    int best = 0;
    for (int i = 1; i <= vars->Samples; ++i) {
        if (vars->SwrRatio[i] < vars->SwrRatio[best]) best = i;
    }
    // The tolerance is a little more than one 358 kHz step, since the resonance can fall between
    // two points of the sweep.
    EXPECT_NEAR(vars->FreqHz[best], 14.2e6, 400000.0);
    EXPECT_LT(vars->SwrRatio[best], 1.3);
}

TEST_F(LinkOverPty, PortMissingOrBusyNamesThePortAndTheReason) {
    vars->ComNumber = 8;   // not in the catalogue
    EXPECT_FALSE(link->OpenPort());
    EXPECT_FALSE(vars->ComOpen);
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Cannot open COM8: no such port"});

    messages.messages.clear();
    vars->ComNumber = 7;
    // Keeps the same terminal open, which makes the link's own attempt fail as in use.
    platform::SerialPort holder;
    holder.open(emulator->slavePath(), platform::SerialSettings{}, "holder");
    EXPECT_FALSE(link->OpenPort());
    EXPECT_FALSE(vars->ComOpen);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("COM7"), std::string::npos) << messages.messages[0].text;
    EXPECT_NE(messages.messages[0].text.find("in use"), std::string::npos) << messages.messages[0].text;

    messages.messages.clear();
    vars->ComNumber = 0;
    EXPECT_FALSE(link->OpenPort());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cannot open COM0: no port configured"});
}

TEST_F(LinkOverPty, UnpluggedInstrumentIsReportedOnce) {
    ASSERT_TRUE(link->OpenPort());
    emulator->unplug();
    // The lost line ends the sweep with a single message that names the port, and the LED goes off
    // as after a normal end.
    EXPECT_FALSE(link->Sweep(vars->Samples, false, vars->FStartHz, vars->FEndHz));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("COM7"), std::string::npos) << messages.messages[0].text;
    EXPECT_FALSE(view.led.back());
    EXPECT_TRUE(link->ParkInstrument());   // closing a dead line stays quiet
    EXPECT_FALSE(vars->ComOpen);
    EXPECT_EQ(messages.messages.size(), 1u);
}

// An adapter that stops taking data must not freeze the window: parking gives up after
// the stall limit, closes the port and says why, once.
TEST(LinkStall, ParkOnALineThatTakesNoDataClosesThePortWithinTheLimit) {
    platform::PseudoTerminal pty;
    platform::PortCatalogue catalogue(platform::ComMap{{7, pty.slavePath()}},
                                      platform::CatalogueSources{false, false, "/nonexistent"});
    SerialInstrumentPort port(catalogue);
    // Shorter than the default limit; the upper bound on the elapsed time below would fail if this
    // setting had no effect.
    port.serialPort().setStallLimit(300ms);
    auto vars = std::make_unique<Variables>();
    vars->ComNumber = 7;
    vars->ComSelected = true;
    test::VirtualClock clock;
    test::RecordingView view;
    test::MessageCapture messages;
    InstrumentLink link(*vars, port, clock);
    link.setView(&view);
    ASSERT_TRUE(link.OpenPort());
    // Leaves the terminal full of data that nobody reads, so the parking command cannot go out.
    pty.fillUnread();

    // Measured in real time: the link pauses on the virtual clock, but the stall limit is set on
    // the serial port, which does not get that clock.
    const auto t0 = std::chrono::steady_clock::now();
    // True although the command could not be written: what counts for parking is that the port
    // ends up closed.
    EXPECT_TRUE(link.ParkInstrument());
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, platform::SerialPort::kDefaultStallLimit);
    EXPECT_FALSE(vars->ComOpen);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(platform::portExistsAndIsFree(pty.slavePath()));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, platform::MessageKind::Error);
    const std::string& text = messages.messages[0].text;
    // rfind with position 0 can match at the very start alone, so this tests for a prefix.
    EXPECT_EQ(text.rfind("Cannot write to COM7", 0), 0u) << text;
    EXPECT_NE(text.find("has taken no data"), std::string::npos) << text;

    // Closing and parking once more is allowed and adds no second message.
    link.ClosePort();
    EXPECT_TRUE(link.ParkInstrument());
    EXPECT_EQ(messages.messages.size(), 1u);
}

// Time runs a hundred times fast: the 51.84 s time-out passes in about 0.52 s, which
// leaves a loaded machine time to deliver the short reply's 2007 bytes before it.
class TimeoutOverPty : public LinkOverPty {
protected:
    TimeoutOverPty() : LinkOverPty(100) {}
};

// A full reply is 502 x 4 = 2008 bytes. With 2007 the percentage already rounds to 100%, yet the
// sweep fails, because the missing byte counts and not the text. The last percentage stays on
// view, while a successful sweep clears it.
TEST_F(TimeoutOverPty, SilentShortOrLateInstrumentTimesOut) {
    struct Case {
        dizuvoz::Fault fault;
        const char* lastProgress;
    };
    const Case cases[] = {{dizuvoz::Fault::Silent, "0%"},
                          {dizuvoz::Fault::Short, "100%"},   // 2007 of 2008 bytes
                          {dizuvoz::Fault::Late, "0%"}};
    ASSERT_TRUE(link->OpenPort());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        emulator->setFault(c.fault);
        emulator->clearLog();
        messages.messages.clear();
        view = {};
        // A marker in the raw data: a sweep that does not get its whole reply must leave the
        // earlier values alone.
        vars->RawMag[3] = 4321;
        EXPECT_FALSE(link->Sweep(vars->Samples, false, vars->FStartHz, vars->FEndHz));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{kNoReceiptError});
        EXPECT_EQ(view.timeouts, 1);
        EXPECT_FALSE(view.led.back());
        EXPECT_EQ(view.progress.back(), c.lastProgress);
        EXPECT_EQ(vars->RawMag[3], 4321);
        // A time-out leaves the port open, which lets the cases share the one OpenPort before the
        // loop.
        EXPECT_TRUE(vars->ComOpen);
        EXPECT_TRUE(port->isOpen());
    }
}

}  // namespace
}  // namespace analyser
