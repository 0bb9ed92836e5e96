/*
 * Tests the instrument link without a device: a scripted port supplies the replies and a virtual
 * clock stands in for waiting, so exact bytes, pauses and time-outs can be checked. A test queues
 * replies, starts a sweep or another command, and then looks at what the port was sent, what the
 * view was told and what landed in Variables. The calibration tests rely on a table whose entries
 * hold their own position, which turns a looked-up value into the index that was used.
 */
#include "analyser/core/sweep_engine.h"

#include "analyser/core/tests/link_test_support.h"
#include "testing/scoped_locale.h"

#include <gtest/gtest.h>

#include <memory>

namespace analyser {
namespace {

using namespace std::chrono_literals;

// A port whose instrument answers each four-line command with the next scripted reply.
class ScriptedPort : public InstrumentPort {
public:
    void setPortNumber(int n) override { number = n; }
    int portNumber() const override { return number; }
    void open() override { opened = true; }
    void close() override {
        opened = false;
        if (events) events->push_back("close");
    }
    bool isOpen() const override { return opened; }
    // Scripted replies stay in the queue until a command is complete, so discarding before a
    // command loses nothing that is still to come.
    void discardReceive() override { available.clear(); }
    void discardTransmit() override {}
    // Hands over the bytes and leaves the buffer empty, so a byte is delivered once.
    std::string readAll() override { return std::exchange(available, {}); }
    void write(const std::string& bytes) override {
        written += bytes;
        if (events) events->push_back("w:" + bytes);
        for (char c : bytes) {
            // Lines are counted across calls, because the link writes a command line by line. The
            // count goes up before the queue is tested, so a command without a scripted reply
            // still counts and the groups of four stay aligned.
            if (c == '\r' && ++lines % 4 == 0 && !replies.empty()) {
                available += replies.front();
                replies.erase(replies.begin());
            }
        }
    }
    std::size_t bytesWaiting() override { return available.size(); }

    int number = 0;
    bool opened = false;
    int lines = 0;
    std::string written, available;
    std::vector<std::string> replies;
    std::vector<std::string>* events = nullptr;   // "w:<bytes>" per write, "close" when set
};

// Logs each pause as "p:<ms>" into the same list as the port's writes.
class PacingClock : public test::VirtualClock {
public:
    explicit PacingClock(std::vector<std::string>& events) : m_events(events) {}
    void pause(std::chrono::microseconds d) override {
        // Keeps the virtual time running as well; logging alone would leave the clock where it
        // was.
        test::VirtualClock::pause(d);
        // to_string gives six decimals and four characters are kept: 1000 microseconds become
        // 1.00, 10 ms become 10.0 and one second becomes 1000.
        m_events.push_back("p:" + std::to_string(d.count() / 1000.0).substr(0, 4));
    }

private:
    std::vector<std::string>& m_events;
};

// Reply of n samples whose phase word is the sample number and magnitude 1000 - number.
std::string numberedReply(int n) {
    std::string r;
    for (int j = 0; j < n; ++j) {
        // Wraps after 1000 samples and so stays between 1 and 1000: sample 1001 has magnitude 999.
        const int mag = 1000 - j % 1000;
        // Low byte first: sample 300 gives 0x2C 0x01, followed by its magnitude 700 as 0xBC 0x02.
        r += {static_cast<char>(j & 0xFF), static_cast<char>(j >> 8), static_cast<char>(mag & 0xFF),
              static_cast<char>(mag >> 8)};
    }
    return r;
}

// A link wired to its port, clock and view, with the port already marked open so that a test can
// sweep at once. Members are initialised in the order of their declaration, so port, clock and
// vars have to stand before link, which is built from them.
struct Bench {
    Bench() : vars(std::make_unique<Variables>()), link(*vars, port, clock) {
        link.setView(&view);
        vars->ComOpen = true;
        port.opened = true;
        vars->DecimalChar = ".";   // the step text's thousands separator is then ","
        // Position k holds k for reflection and -k for transmission, so a value found after a
        // sweep tells which position was read and from which table.
        for (int k = 1; k <= 1000; ++k) {
            vars->CalibrationRecord.ReflectionCal[k - 1] = static_cast<int16_t>(k);
            vars->CalibrationRecord.TransmissionCal[k - 1] = static_cast<int16_t>(-k);
        }
    }
    ScriptedPort port;
    test::VirtualClock clock;
    test::RecordingView view;
    test::MessageCapture messages;
    std::unique_ptr<Variables> vars;
    InstrumentLink link;
};

// The second argument of DdsWord divides the frequency: 4 x 642000 Hz with 4 gives the same word
// as 642000 Hz with 1. Negative frequencies keep their sign, and the percentage is rounded and
// stops at 100.
TEST(SweepWire, DdsWordsAndCommandText) {
    EXPECT_EQ(DdsWord(642000, 1, 10.737523L), 6893490);
    EXPECT_EQ(DdsWord(-79900, 1, 10.737523L), -857928);
    EXPECT_EQ(DdsWord(4 * 642000.0L, 4, 10.737523L), 6893490);
    EXPECT_EQ(sweepCommandText(true, -5, 3, 0), "1\r-5\r3\r0\r");
    EXPECT_EQ(progressText(1004, 2008), "50%");
    EXPECT_EQ(progressText(2007, 2008), "100%");
    EXPECT_EQ(progressText(0, 2008), "0%");
    EXPECT_EQ(progressText(5000, 2008), "100%");
}

TEST(SweepWire, ShowStepRoundsAndLabels) {
    Bench b;
    EXPECT_EQ(b.link.ShowStep(1e6, 180e6, 500), 358000);
    EXPECT_EQ(b.view.steps.back(), "(Step : 358000 Hz)");
    EXPECT_EQ(b.link.ShowStep(100000, 180e6, 1000), 179900);
    EXPECT_EQ(b.link.ShowStep(0, 25, 10), 2);   // 2.5 rounds to even
    EXPECT_EQ(b.link.ShowStep(0, 35, 10), 4);
}

TEST(SweepTimeout, HalfAReplyTimesOutAfter5184SecondsKeepingTheLastPercentage) {
    Bench b;
    // 1004 of the 2008 bytes that 502 samples need, hence the 50% that stays on view.
    b.port.replies = {numberedReply(502).substr(0, 1004)};
    // Markers in the raw and the calibration values, which a failed sweep must not overwrite.
    b.vars->RawMag[7] = 777;
    b.vars->CalSweepRef[7] = -3;
    ASSERT_FALSE(b.link.Sweep(500, false, 1e6, 180e6));

    // 1 ms before the first line, 4 x 10 ms after the lines, then the wait.
    const auto waited = b.clock.paused - 41ms;
    // Bounds the time-out from both sides: past 51.84 s, and by no more than 1 ms.
    EXPECT_GT(waited, 51840ms);
    EXPECT_LE(waited, 51841ms);
    EXPECT_EQ(b.messages.texts(), std::vector<std::string>{"No receipt of the data since the material ! (1)"});
    EXPECT_EQ(b.messages.messages[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(b.view.timeouts, 1);
    EXPECT_EQ(b.view.progress.back(), "50%");
    EXPECT_FALSE(b.view.led.back());
    EXPECT_EQ(b.vars->RawMag[7], 777);
    EXPECT_EQ(b.vars->CalSweepRef[7], -3);
    // A successful sweep clears this request for new calibration values; a failed one leaves it
    // standing for the next.
    EXPECT_TRUE(b.vars->RecalcCal);
    EXPECT_TRUE(b.vars->ComOpen);
    EXPECT_TRUE(b.port.opened);
}

TEST(SweepCalibration, PositionsBelowTheTableTakeTheFirstEntry) {
    const testsupport::ScopedLocale english(testsupport::kEnglishDesktop);   // "," between thousands
    Bench b;
    // 100 kHz .. 180 MHz in 500 steps, one step low: the first position rounds to -1.
    b.port.replies = {numberedReply(502)};
    // The step is 179.9 MHz / 500 = 359800 Hz, so the sweep starts at -259800 Hz. A table entry
    // covers 180 MHz / 1000 = 180 kHz, and -259800 / 180000 = -1.44 rounds to -1. That lies
    // outside the table, so the first entry is used.
    ASSERT_TRUE(b.link.Sweep(500, false, 100000, 180e6));
    EXPECT_EQ(b.vars->CalSweepRef[0], 1);
    EXPECT_EQ(b.vars->CalSweepRef[1], 1);
    EXPECT_EQ(b.vars->CalSweepTra[1], -1);
    EXPECT_EQ(b.vars->CalSweepRef[500], 998);
    EXPECT_FALSE(b.vars->RecalcCal);
    EXPECT_EQ(b.view.steps.back(), "(Step : 359,800Hz)");
    // As the table holds its own positions, values between 1 and 1000 prove that these lookups
    // stayed inside it.
    for (int j = 0; j <= 500; ++j) {
        ASSERT_GE(b.vars->CalSweepRef[j], 1);
        ASSERT_LE(b.vars->CalSweepRef[j], 1000);
    }
}

TEST(SweepCalibration, ValuesFollowTheirInputsWithoutBeingAsked) {
    Bench b;
    b.view.compensation = false;
    // One reply for each of the eight sweeps below, two here and six in the loop. 1002 samples are
    // more than these sweeps need, so one script fits them.
    b.port.replies.assign(8, numberedReply(1002));
    ASSERT_TRUE(b.link.Sweep(100, false, 18e6, 36e6));   // entries 100..199
    EXPECT_EQ(b.vars->CalSweepRef[1], 100);

    // Same inputs, no request: the values stay, even when the table changed meanwhile.
    b.vars->CalibrationRecord.ReflectionCal[99] = 5;
    ASSERT_TRUE(b.link.Sweep(100, false, 18e6, 36e6));
    EXPECT_EQ(b.vars->CalSweepRef[1], 100);

    struct Change {
        const char* what;
        void (*apply)(Variables&);
        uint16_t samples;
        double start, end;
        int expectFirst;
        bool compensation = false;
    };
    // The rows build on one another, since Multiplier and FMaxHz keep their new values. With the
    // extender at 4, 144 MHz is looked up as 36 MHz, which is 36000 / 180 = entry 200. With a
    // maximum of 90 MHz an entry covers 90 kHz, and the same 36 MHz becomes entry 400.
    const Change changes[] = {
        {"start", [](Variables&) {}, 100, 36e6, 54e6, 200},
        {"samples", [](Variables&) {}, 200, 36e6, 54e6, 200},
        {"end", [](Variables&) {}, 200, 36e6, 72e6, 200},
        // One step (180 kHz) low: 35.82 MHz.
        {"compensation", [](Variables&) {}, 200, 36e6, 72e6, 199, true},
        {"extender", [](Variables& v) { v.Multiplier = 4; }, 200, 144e6, 216e6, 200},
        {"hardware maximum", [](Variables& v) { v.FMaxHz = 90000000; }, 200, 144e6, 216e6, 400},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // No table entry holds 0, so finding the expected value proves a recalculation even where
        // it equals the one of the row before.
        b.vars->CalSweepRef[1] = 0;
        b.view.compensation = c.compensation;
        c.apply(*b.vars);
        ASSERT_TRUE(b.link.Sweep(c.samples, false, c.start, c.end));
        EXPECT_EQ(b.vars->CalSweepRef[1], c.expectFirst);
    }
}

TEST(SweepCalibration, TransmissionSweepParsesEveryPointWithoutCompensation) {
    Bench b;
    b.view.compensation = false;
    b.port.replies = {numberedReply(12)};
    ASSERT_TRUE(b.link.Sweep(10, true, 1e6, 2e6));
    EXPECT_EQ(b.port.written, "1\r10737523\r12\r1073752\r");
    // Ten samples bring twelve readings, so the points run up to 11, one past the end of the
    // sweep.
    for (int i = 0; i <= 11; ++i) {
        EXPECT_EQ(b.vars->RawPhase[i], i);
        EXPECT_EQ(b.vars->RawMag[i], 1000 - i);
    }
    EXPECT_EQ(b.view.progress.back(), "");
    EXPECT_EQ(b.view.led, (std::vector<bool>{true, false}));
}

TEST(SweepWire, EachCommandIsPacedLineByLine) {
    using Events = std::vector<std::string>;
    struct Case {
        const char* what;
        bool (*run)(InstrumentLink&);
        Events expected;
        int replySamples = 12;
    };
    // The lists fix the order of writes and pauses. A sweep waits 10 ms after each line and
    // parking 1 ms, with the close coming after the last pause. CW output waits 10 ms after its
    // first two lines and 1 ms after the others. The probe ends with a full second for the answer.
    const Case cases[] = {
        {"sweep", [](InstrumentLink& l) { return l.Sweep(10, false, 1e6, 2e6); },
         {"p:1.00", "w:0\r", "p:10.0", "w:9663771\r", "p:10.0", "w:12\r", "p:10.0", "w:1073752\r", "p:10.0"}},
        {"park", [](InstrumentLink& l) { return l.ParkInstrument(); },
         {"p:1.00", "w:0\r", "p:1.00", "w:10\r", "p:1.00", "w:1\r", "p:1.00", "w:0\r", "p:1.00", "close"}},
        {"CW output", [](InstrumentLink& l) { return l.SetGeneratorFrequency(10000000, 10.737523); },
         {"p:1.00", "w:0\r", "p:10.0", "w:107375230\r", "p:10.0", "w:1\r", "p:1.00", "w:0\r", "p:1.00"}},
        {"probe", [](InstrumentLink& l) { return l.probeInstrument(); },
         {"p:1.00", "w:0\r", "p:1.00", "w:10738087\r", "p:1.00", "w:1\r", "p:1.00", "w:0\r", "p:1000"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the port and the clock, which both refer to it while the command runs.
        Events events;
        ScriptedPort port;
        port.opened = true;
        port.events = &events;
        port.replies = {numberedReply(c.replySamples)};
        PacingClock clock(events);
        test::RecordingView view;
        auto vars = std::make_unique<Variables>();
        vars->ComOpen = true;
        InstrumentLink link(*vars, port, clock);
        link.setView(&view);
        EXPECT_TRUE(c.run(link));
        EXPECT_EQ(events, c.expected);
    }
}

TEST(SweepCalibration, ThousandSamplesFillPointsUpTo1001) {
    Bench b;
    b.view.compensation = false;
    b.port.replies = {numberedReply(1002)};
    ASSERT_TRUE(b.link.Sweep(1000, false, 100000, 180e6));
    EXPECT_EQ(b.port.written, "0\r1073752\r1002\r1931680\r");
    EXPECT_EQ(b.vars->RawPhase[1001], 1001);
    EXPECT_EQ(b.vars->RawMag[1001], 1000 - 1);
    // Point j takes the position before the j-th increment: the last point looks up
    // 0.556 + 999 x 0.99944 = 999.0, not the 180 MHz entry.
    EXPECT_EQ(b.vars->CalSweepRef[1000], 999);
    EXPECT_EQ(b.vars->CalSweepTra[1000], -999);
    EXPECT_EQ(b.vars->CalSweepRef[1], 1);
}

// The application takes the view away before the main window goes: the link then tells
// nothing to anyone, whatever way the sweep ends.
TEST(SweepLink, AViewTakenAwayIsToldNothingAndTheStepBugIsNotCompensated) {
    Bench b;
    ASSERT_TRUE(b.view.compensation);
    b.link.setView(nullptr);
    // The second reply has 20 of the 48 bytes needed, so that sweep times out. Together the two
    // cover a good and a bad end without a view.
    b.port.replies = {numberedReply(1002), numberedReply(12).substr(0, 20)};
    EXPECT_EQ(b.link.ShowStep(1e6, 180e6, 500), 358000);
    // Whether to compensate is asked of the view. Without one the start is the plain 100 kHz,
    // 1073752, and not the -857928 of one step lower.
    ASSERT_TRUE(b.link.Sweep(1000, false, 100000, 180e6));
    EXPECT_EQ(b.port.written, "0\r1073752\r1002\r1931680\r") << "the uncompensated start";
    EXPECT_FALSE(b.link.Sweep(10, true, 1e6, 2e6));
    // The error is still reported, since messages do not go through the view.
    EXPECT_EQ(b.messages.texts(), std::vector<std::string>{"No receipt of the data since the material ! (1)"});
    EXPECT_TRUE(b.view.led.empty());
    EXPECT_TRUE(b.view.progress.empty());
    EXPECT_TRUE(b.view.steps.empty());
    EXPECT_EQ(b.view.timeouts, 0);
}

// The bench starts with ComOpen true, so finding it false shows that a refused OpenPort clears it.
TEST(SweepLink, OpenPortWithoutSelectedPortReportsAccessError) {
    Bench b;
    b.port.opened = false;
    b.vars->ComSelected = false;
    EXPECT_FALSE(b.link.OpenPort());
    EXPECT_FALSE(b.vars->ComOpen);
    EXPECT_EQ(b.messages.texts(), std::vector<std::string>{"Error ComPort Acces ! (2)"});
}

}  // namespace
}  // namespace analyser
