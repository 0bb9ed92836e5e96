/*
 * Checks that a sweep survives the trip from Variables and GraphControls to a compressed file and
 * back, and that damaged or out-of-range files are refused with a message. On the way out,
 * makeSweepRecord builds a record from both objects and encodeSweepFile or saveSweepFile packs it.
 * On the way in, decodeSweepFile or loadSweepFile yields a record, which restoreSweepRange,
 * restoreSweepPoints and restoreSweepSwitches bring into the program's state. The tests share the
 * fixture's vars and its list of messages, so measure has to fill vars before a record is taken.
 */
#include "analyser/core/sweep_file.h"

#include "analyser/core/compute_measures.h"
#include "analyser/core/graph_switches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "analyser/core/tests/settings_file_test_support.h"
#include "analyser/compress/lzrw1.h"

namespace analyser {
namespace {

// The range constructor copies by length, so zero bytes in a record do not cut the string short.
std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
// The span points into the string without copying it, so the string must outlive the span; callers
// pass a named string, not a temporary.
std::span<const uint8_t> asBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Fixture whose helpers work on the inherited vars: savedRecord describes whatever measure wrote
// last.
class SweepFileTest : public test::DataFileTest {
protected:
    // A sweep of `samples` intervals whose every point differs, with noise past its end
    // (left by an earlier, longer sweep) that must not reach the file.
    void measure(uint16_t samples) {
        vars->FStartHz = 3500000;
        vars->FEndHz = 3800000;
        vars->Samples = samples;
        vars->TransmissionMode = true;
        // Marker 1 at 3 fits even a sweep of 10 intervals, and marker 2 sits on the last point,
        // the highest index the sweep allows.
        vars->M1Index = 3;
        vars->M2Index = samples;
        for (int k = 0; k < kRawPoints; ++k) {
            // A sweep of n intervals has n + 1 points, hence <=. For 10 intervals, indexes 0 to 10
            // get real values and 11 onwards get 777.
            const bool inSweep = k <= samples;
            vars->RawPhase[k] = inSweep ? static_cast<uint16_t>((k * 37) % 1024) : 777;
            vars->RawMag[k] = inSweep ? static_cast<uint16_t>((k * 91 + 5) % 1024) : 777;
            // Both calibration arrays go negative, so the sign is tested too: at k = 400 the first
            // holds -56 and the second -400.
            vars->CalSweepRef[k] = inSweep ? static_cast<int16_t>(344 - k % 1024) : 777;
            vars->CalSweepTra[k] = inSweep ? static_cast<int16_t>(-(k % 700)) : 777;
        }
    }

    // Mixes on and off, with marker 1 on and marker 2 off. Switches not set here keep the defaults
    // of GraphControls, which LoadRestoresTheSweepInAnotherRun relies on when it compares the
    // whole switch table.
    static GraphControls shown() {
        GraphControls c;
        c.TraceM1 = true;
        c.TraceM2 = false;
        c.TraceSWR = false;
        c.TraceZ = true;
        c.TraceRL = true;
        c.TracePhase = true;
        c.TraceRs = false;
        c.TraceXS = true;
        c.Echelle30 = false;
        return c;
    }
    // -3.5 has an exact single-precision form, so a test can write out its bytes.
    SweepRecord savedRecord() const { return makeSweepRecord(*vars, shown(), -3.5f); }

    // Leaves vars holding the 500-interval sweep, so a savedRecord call after it describes the
    // same sweep as the returned file.
    std::string goodFile() {
        measure(500);
        return asText(encodeSweepFile(savedRecord()));
    }
};

TEST_F(SweepFileTest, SavedFileHoldsTheRecordAsLaidDown) {
    measure(10);
    ASSERT_TRUE(saveSweepFile(pathOf("a.dizuVOZ"), savedRecord()));
    const std::string file = readFile("a.dizuVOZ");
    // The container opens with a four-character tag and the unpacked size, low byte first: 68 1F
    // 00 00 is 0x1F68, or 8040. The explicit length 8 keeps the zero bytes in the expected string.
    EXPECT_EQ(file.substr(0, 8), std::string("!HZL\x68\x1F\x00\x00", 8));
    const auto raw = compressor::decompressBytes(asBytes(file));
    // A 32-byte header and four arrays of 1001 two-byte points: 32 + 4 * 2002 = 8040. The arrays
    // therefore start at 32, 2034, 4036 and 6038, however short the sweep is.
    ASSERT_EQ(raw.size(), 8040u);

    // Joins two bytes, low one first, into an int from 0 to 65535; the signed calibration values
    // need the cast to int16_t to become negative again.
    auto u16 = [&](std::size_t at) { return raw[at] | (raw[at + 1] << 8); };
    // Marker 2 is expected as FF FF although M2Index is 10, because shown() has its box off.
    EXPECT_EQ(asText(raw).substr(0, 32),
              std::string("\xE8\x2A\xCB\x01"       // magic
                          "\xE0\x67\x35\x00"       // 3500000
                          "\xC0\xFB\x39\x00"       // 3800000
                          "\x0A\x00\x01\x00"       // 10 intervals, transmission, pad
                          "\x03\x00\xFF\xFF"       // marker 1 at 3, marker 2 off
                          "\x00\x01\x01\x01\x00\x01"   // SWR Z RL Phase Rs XS
                          "\x00\x00"               // 60 dB scale, pad
                          "\x00\x00\x60\xC0",      // -3.5 as a single
                          32));
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(u16(32 + 2 * k), vars->RawPhase[k]);
        EXPECT_EQ(u16(2034 + 2 * k), vars->RawMag[k]);
        EXPECT_EQ(static_cast<int16_t>(u16(4036 + 2 * k)), vars->CalSweepRef[k]);
        EXPECT_EQ(static_cast<int16_t>(u16(6038 + 2 * k)), vars->CalSweepTra[k]);
    }
    // vars holds 777 in these places, so zeros here prove that the record was cut at the sweep's
    // end and not copied whole.
    for (int k = 11; k <= 1000; ++k)
        for (std::size_t array : {32u, 2034u, 4036u, 6038u}) ASSERT_EQ(u16(array + 2 * k), 0) << array << " " << k;
    EXPECT_TRUE(messages.empty());
}

// Each switch on by itself, the others off, is saved at its own place in the record and
// loads back alone. No single set of states tells apart two switches that share a state
// in it; with each one on by itself, two switches saved at each other's places show.
TEST_F(SweepFileTest, EachSwitchIsKeptAtItsOwnPlace) {
    measure(10);   // marker 1 at 3, marker 2 at 10
    // Member pointers let one loop set and read the switches by table row. The last seven rows
    // have no place in the record; their offset 0 goes unused, because an empty stored skips the
    // replacement.
    const struct {
        bool GraphControls::*on;
        const char* name;
        std::size_t at;       // offset in the record
        std::string stored;   // what it holds there while on; empty: not kept
    } switches[] = {
        {&GraphControls::TraceM1, "TraceM1", 16, std::string("\x03\x00", 2)},
        {&GraphControls::TraceM2, "TraceM2", 18, std::string("\x0A\x00", 2)},
        {&GraphControls::TraceSWR, "TraceSWR", 20, "\x01"},
        {&GraphControls::TraceZ, "TraceZ", 21, "\x01"},
        {&GraphControls::TraceRL, "TraceRL", 22, "\x01"},
        {&GraphControls::TracePhase, "TracePhase", 23, "\x01"},
        {&GraphControls::TraceRs, "TraceRs", 24, "\x01"},
        {&GraphControls::TraceXS, "TraceXS", 25, "\x01"},
        {&GraphControls::Echelle30, "Echelle30", 26, "\x01"},
        {&GraphControls::RbEpais, "RbEpais", 0, ""},
        {&GraphControls::MTracer50ohms, "MTracer50ohms", 0, ""},
        {&GraphControls::MTracerFrequences, "MTracerFrequences", 0, ""},
        {&GraphControls::TraceMini, "TraceMini", 0, ""},
        {&GraphControls::GrosSWR, "GrosSWR", 0, ""},
        {&GraphControls::GrosM1, "GrosM1", 0, ""},
        {&GraphControls::GrosM2, "GrosM2", 0, ""},
    };
    for (const auto& alone : switches) {
        SCOPED_TRACE(alone.name);
        GraphControls controls;
        for (const auto& s : switches) controls.*s.on = false;
        controls.*alone.on = true;
        const auto content = encodeSweepFile(makeSweepRecord(*vars, controls, 0.0f));

        // Bytes 16..27: both markers off (-1), six curve bytes, the scale byte, a pad.
        std::string expected = std::string(4, '\xFF') + std::string(8, '\0');
        // Offsets count from the start of the record, while expected starts at byte 16: TraceZ at
        // 21 replaces character 5, and marker 2 at 18 replaces characters 2 and 3.
        if (!alone.stored.empty()) expected.replace(alone.at - 16, alone.stored.size(), alone.stored);
        EXPECT_EQ(asText(compressor::decompressBytes(content)).substr(16, 12), expected);

        GraphControls loaded;
        // All off beforehand, so a switch found on below was turned on by the restore and not by a
        // default.
        for (const auto& s : switches) loaded.*s.on = false;
        const auto record = decodeSweepFile(content);
        ASSERT_TRUE(record);
        restoreSweepSwitches(*record, loaded);
        for (const auto& s : switches)
            EXPECT_EQ(loaded.*s.on, s.on == alone.on && !alone.stored.empty()) << s.name;
    }
}

TEST_F(SweepFileTest, LoadRestoresTheSweepInAnotherRun) {
    // 10 and 1000 are the shortest and longest sweeps the decoder takes, so both ends of the range
    // are tried.
    for (uint16_t samples : {10, 500, 1000}) {
        SCOPED_TRACE(samples);
        measure(samples);
        const SweepRecord saved = savedRecord();
        ASSERT_TRUE(saveSweepFile(pathOf("b.dizuVOZ"), saved));

        auto next = std::make_unique<Variables>();   // a fresh start of the program
        next->M2Index = 700;   // left by a longer sweep: cut to the loaded one when off
        const auto loaded = loadSweepFile(pathOf("b.dizuVOZ"));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(sweepRecordBytes(*loaded), sweepRecordBytes(saved));

        restoreSweepRange(*next, *loaded);
        EXPECT_EQ(next->FStartHz, 3500000u);
        EXPECT_EQ(next->FEndHz, 3800000u);
        EXPECT_EQ(next->Samples, samples);
        EXPECT_TRUE(next->TransmissionMode);

        // Cleared first, so the true value checked below has to come from restoreSweepPoints.
        next->RecalcCal = false;
        restoreSweepPoints(*next, *loaded);
        EXPECT_EQ(next->M1Index, 3);
        // Marker 2 is off in the file, so 700 survives only where it fits: 10 intervals give 10,
        // 500 give 500 and 1000 give 700.
        EXPECT_EQ(next->M2Index, std::min<uint16_t>(700, samples)) << "a marker that is off keeps its index";
        EXPECT_EQ(next->RLScale, 60);
        EXPECT_TRUE(next->RecalcCal);
        EXPECT_EQ(0, std::memcmp(next->RawPhase, vars->RawPhase, (samples + 1) * sizeof(uint16_t)));
        EXPECT_EQ(0, std::memcmp(next->RawMag, vars->RawMag, (samples + 1) * sizeof(uint16_t)));
        EXPECT_EQ(0, std::memcmp(next->CalSweepRef, vars->CalSweepRef, (samples + 1) * sizeof(int16_t)));
        EXPECT_EQ(0, std::memcmp(next->CalSweepTra, vars->CalSweepTra, (samples + 1) * sizeof(int16_t)));
        EXPECT_EQ(next->RawPhase[samples + 1], 0) << "nothing past the sweep is loaded";

        // The kept switches come back; the others stay as the window shows them.
        GraphControls switches;
        // Set against the file's state, so the load has to switch it off.
        switches.TraceM2 = true;
        switches.RbEpais = switches.TraceMini = switches.GrosM1 = true;
        switches.MTracerFrequences = false;
        restoreSweepSwitches(*loaded, switches);
        // Starts from the saved states, then takes the window's values for switches the file does
        // not keep. The loop below thus checks both that kept switches are overwritten and that
        // the others are left alone.
        GraphControls expected = shown();
        expected.RbEpais = expected.TraceMini = expected.GrosM1 = true;
        expected.MTracerFrequences = false;
        for (const GraphSwitch& s : kGraphSwitches) EXPECT_EQ(switches.*s.shown, expected.*s.shown) << s.control;

        // The same curves once recomputed (the window sets the step the load shows).
        next->StepHz = vars->StepHz = 30000.0f * 10 / samples;
        ComputeMeasures(*vars);
        ComputeMeasures(*next);
        // *next.*member reads as (*next).*member and names an array, so memcmp compares its first
        // samples + 1 doubles bit for bit, with no rounding tolerance.
        for (const auto member : {&Variables::LossDb, &Variables::PhaseDeg, &Variables::SwrRatio, &Variables::ZAbsOhm})
            EXPECT_EQ(0, std::memcmp(*next.*member, *vars.*member, (samples + 1) * sizeof(double)));
    }
    EXPECT_TRUE(messages.empty());
}

// A marker on the first point (index 0) or on the last (index Samples) is on and comes back
// on that point; only -1 says that a marker is off, and an off marker keeps the index the
// mode switch left. Each marker in each place, beside the other in each place, at the
// shortest and the longest sweep.
TEST_F(SweepFileTest, MarkersOnTheFirstOrLastPointOrOffLoadAsSaved) {
    enum class At { First, Last, Off };
    const struct {
        uint16_t samples;
        uint16_t m1Left, m2Left;   // where the mode switch leaves the markers: Samples / 3, x 0.66
    } sweeps[] = {{10, 3, 7}, {1000, 333, 660}};
    const At places[] = {At::First, At::Last, At::Off};
    // Indexed by the enum's value, so the order has to follow First, Last, Off.
    const char* const names[] = {"first point", "last point", "off"};
    for (const auto& sweep : sweeps) {
        for (const At m1 : places) {
            for (const At m2 : places) {
                SCOPED_TRACE(std::to_string(sweep.samples) + " intervals, marker 1 " + names[int(m1)] +
                             ", marker 2 " + names[int(m2)]);
                measure(sweep.samples);
                // Returns int because -1 has no uint16_t form; the result serves both as the index
                // set in vars and as the value expected in the file.
                const auto index = [&](At at) -> int { return at == At::First ? 0 : at == At::Last ? sweep.samples : -1; };
                GraphControls controls = shown();
                controls.TraceM1 = m1 != At::Off;
                controls.TraceM2 = m2 != At::Off;
                // 5 lies on both sweeps and differs from the other indexes used here, so it would
                // show if an unchecked marker's index were saved.
                vars->M1Index = static_cast<uint16_t>(m1 == At::Off ? 5 : index(m1));   // an unchecked box's index
                vars->M2Index = static_cast<uint16_t>(m2 == At::Off ? 5 : index(m2));
                ASSERT_TRUE(saveSweepFile(pathOf("markers.dizuVOZ"), makeSweepRecord(*vars, controls, 0.0f)));

                const std::string file = readFile("markers.dizuVOZ");
                const auto raw = compressor::decompressBytes(asBytes(file));
                ASSERT_EQ(raw.size(), 8040u);
                EXPECT_EQ(static_cast<int16_t>(raw[16] | raw[17] << 8), index(m1));
                EXPECT_EQ(static_cast<int16_t>(raw[18] | raw[19] << 8), index(m2));

                auto next = std::make_unique<Variables>();
                // Only a marker saved as off may keep these indexes. They differ from the first
                // and last points, so a kept index cannot pass for a loaded one.
                next->M1Index = sweep.m1Left;
                next->M2Index = sweep.m2Left;
                GraphControls window;   // each box the other way round from the file's
                window.TraceM1 = m1 == At::Off;
                window.TraceM2 = m2 == At::Off;
                const auto loaded = loadSweepFile(pathOf("markers.dizuVOZ"));
                ASSERT_TRUE(loaded);
                restoreSweepRange(*next, *loaded);
                restoreSweepPoints(*next, *loaded);
                restoreSweepSwitches(*loaded, window);
                EXPECT_EQ(window.TraceM1, m1 != At::Off);
                EXPECT_EQ(window.TraceM2, m2 != At::Off);
                EXPECT_EQ(next->M1Index, m1 == At::Off ? sweep.m1Left : index(m1));
                EXPECT_EQ(next->M2Index, m2 == At::Off ? sweep.m2Left : index(m2));
            }
        }
    }
    EXPECT_TRUE(messages.empty());
}

// Another writer's byte for a switch or the mode may be any value: all but 0 mean on, as
// 1 does (transmission, curve shown, 30 dB scale).
TEST_F(SweepFileTest, AnyByteButZeroCountsAsOn) {
    for (const uint8_t on : {uint8_t{1}, uint8_t{2}, uint8_t{0xFF}}) {
        SCOPED_TRACE(int(on));
        measure(10);
        SweepRecord record = savedRecord();
        record.TransmissionMode = on;
        // kept is null for a switch that has no byte in the record, so it must be tested before it
        // is used.
        for (const GraphSwitch& s : kGraphSwitches)
            if (s.kept) record.*s.kept = on;
        const auto loaded = decodeSweepFile(encodeSweepFile(record));
        ASSERT_TRUE(loaded);

        auto next = std::make_unique<Variables>();
        // Starts at 60 so that the 30 expected below has to come from the scale byte.
        next->RLScale = 60;
        restoreSweepRange(*next, *loaded);
        restoreSweepPoints(*next, *loaded);
        EXPECT_TRUE(next->TransmissionMode);
        EXPECT_EQ(next->RLScale, 30);
        GraphControls window;
        for (const GraphSwitch& s : kGraphSwitches) window.*s.shown = false;
        restoreSweepSwitches(*loaded, window);
        for (const GraphSwitch& s : kGraphSwitches) {
            if (s.kept) {
                EXPECT_TRUE(window.*s.shown) << s.control;
            }
        }
    }
}

TEST_F(SweepFileTest, EitherContainerKindLoadsAndPastTheSweepIsIgnored) {
    measure(10);
    SweepRecord record = savedRecord();
    // Index 11 is the first past a sweep of 10 intervals. This value and the pad byte must be gone
    // after loading, since the result is compared with an unedited record.
    record.RawMag[11] = 999;   // another writer's leftovers
    record.Pad2 = 5;
    std::vector<uint8_t> longer = sweepRecordBytes(record);
    // Adds 960 nonzero bytes after the record's 8040; a longer content is accepted and its tail
    // dropped, whereas a shorter one is refused.
    longer.resize(9000, 0x55);
    for (const auto& content : {compressor::compressBytes(sweepRecordBytes(record), compressor::TCompressMode::Fast),
                                compressor::compressBytes(longer)}) {
        const auto loaded = decodeSweepFile(content);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(sweepRecordBytes(*loaded), sweepRecordBytes(savedRecord()));
    }
}

TEST_F(SweepFileTest, RefusedFilesShowTheMessageAndTouchNothing) {
    // goodFile also sets vars to 500 intervals, and the edits below rely on it: marker 1 at 501 is
    // wrong only because the sweep ends at 500.
    const std::string good = goodFile();
    // Changes a valid record and packs it anew, so the container is intact and the refusal has to
    // come from the check on the changed field.
    auto edited = [&](auto&& change) {
        SweepRecord r = savedRecord();
        change(r);
        return asText(encodeSweepFile(r));
    };
    std::string flipped = good;
    // Starting at 12 leaves the tag and the stated size alone, so the damage lies in the packed
    // data.
    for (std::size_t i = 12; i < flipped.size(); i += 5) flipped[i] = static_cast<char>(flipped[i] ^ 0x21);
    const std::vector<uint8_t> goodRecord = sweepRecordBytes(savedRecord());
    std::string sizeFlipped = good;
    // Byte 5 is the second byte of the stated size: 0x1F becomes 0x1E, so the file claims 7784
    // bytes instead of 8040 while its packed data is unchanged.
    sizeFlipped[5] = static_cast<char>(sizeFlipped[5] ^ 0x01);

    // The wrong magic is just one above the right value, 30092008. The oversized file begins with
    // a complete good one, so a valid start is not enough to be accepted.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"text", "Frequency,Loss\r\n1000000,12.5\r\n"},
        {"wrong magic", edited([](SweepRecord& r) { r.Magic = 30092009; })},
        {"9 intervals", edited([](SweepRecord& r) { r.Samples = 9; })},
        {"1001 intervals", edited([](SweepRecord& r) { r.Samples = 1001; })},
        {"marker 1 past the sweep", edited([](SweepRecord& r) { r.Marker1 = 501; })},
        {"marker 2 below -1", edited([](SweepRecord& r) { r.Marker2 = -2; })},
        {"offset NaN", edited([](SweepRecord& r) { r.RlOffsetDb = std::numeric_limits<float>::quiet_NaN(); })},
        {"offset +infinite", edited([](SweepRecord& r) { r.RlOffsetDb = std::numeric_limits<float>::infinity(); })},
        {"offset -infinite", edited([](SweepRecord& r) { r.RlOffsetDb = -std::numeric_limits<float>::infinity(); })},
        {"short record", asText(compressor::compressBytes(std::span(goodRecord).first(4008)))},
        {"header only", good.substr(0, 8)},
        {"truncated", good.substr(0, good.size() - 3)},
        {"bit-flipped", flipped},
        {"stated size changed", sizeFlipped},
        {"far too large", good + std::string(kMaxDataFileBytes, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("bad.dizuVOZ", c.content);
        // Cleared for each case, because the count below expects exactly one message from this
        // load alone.
        messages.clear();
        EXPECT_FALSE(loadSweepFile(pathOf("bad.dizuVOZ")));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
        EXPECT_EQ(messages[0].text, "dizuVOZ file incompatible !");
    }
    // The edge values themselves are taken.
    for (const auto& content : {edited([](SweepRecord& r) { r.Samples = 1000; r.Marker1 = 1000; }),
                                edited([](SweepRecord& r) { r.Samples = 10; r.Marker2 = 0; r.Marker1 = 10; }),
                                edited([](SweepRecord& r) { r.RlOffsetDb = -std::numeric_limits<float>::max(); })})
        EXPECT_TRUE(decodeSweepFile(asBytes(content)));
}

TEST_F(SweepFileTest, UnreadableFileReportsTheSystemError) {
    // A directory exists but cannot be read as a file, which covers a failure other than a missing
    // name.
    std::filesystem::create_directory(dir / "folder.dizuVOZ");
    for (const char* name : {"missing.dizuVOZ", "folder.dizuVOZ"}) {
        messages.clear();
        EXPECT_FALSE(loadSweepFile(pathOf(name)));
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the system's own reason after it open.
        EXPECT_EQ(messages[0].text.rfind("Cannot open file \"" + pathOf(name) + "\". ", 0), 0u) << messages[0].text;
    }
}

TEST_F(SweepFileTest, FailedSaveKeepsTheEarlierFileAndSaysSo) {
    const std::string earlier = goodFile();
    writeFile("c.dizuVOZ", earlier);
    // A different sweep from the one on disk, so a file that had been overwritten would no longer
    // equal the earlier one.
    measure(1000);
    {
        // Far too small for the sweep, so the save must fail. The block ends the limit's lifetime
        // before the results are checked.
        test::FileSizeLimit limit(16);
        EXPECT_FALSE(saveSweepFile(pathOf("c.dizuVOZ"), savedRecord()));
    }
    EXPECT_EQ(readFile("c.dizuVOZ"), earlier);
    EXPECT_EQ(fileNames(), std::vector<std::string>{"c.dizuVOZ"}) << "no partial file is left behind";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(messages[0].text.rfind("Cannot create file \"" + pathOf("c.dizuVOZ") + "\". ", 0), 0u);
    EXPECT_NE(messages[0].text.find("\rThe previous file is unchanged."), std::string::npos) << messages[0].text;
}

TEST_F(SweepFileTest, EditTextsAndCaptionAfterALoad) {
    SweepRecord r;
    r.FStartHz = 3500000;
    r.FEndHz = 144000000;
    r.Samples = 250;
    // As a single this is about 0.1000000015, so printing it with a double's digits would not give
    // back 0,1.
    r.RlOffsetDb = 0.1f;
    // The first character is the decimal separator. Hertz become megahertz without trailing zeros,
    // so 144000000 gives 144.
    const auto comma = sweepEditTexts(r, {',', '.'});
    EXPECT_EQ(comma.EditFrDebut, "3,5");
    EXPECT_EQ(comma.EditFrFin, "144");
    EXPECT_EQ(comma.EditEchantillons, "250");
    EXPECT_EQ(comma.EditCalageRl, "0,1") << "what was typed, not the single's expansion";
    r.FStartHz = 1358000;
    const auto point = sweepEditTexts(r, {'.', ','});
    EXPECT_EQ(point.EditFrDebut, "1.358");
    // The offset as typed (five characters at most) comes back as typed.
    const struct {
        float offsetDb;
        const char* text;
    } offsets[] = {{-3.5f, "-3.5"}, {-3.37f, "-3.37"}, {-59.99f, "-59.99"}, {0.001f, "0.001"}, {12.3f, "12.3"},
                   {-12.3456f, "-12.3456"}, {1e30f, "1E+30"}, {0.0f, "0"}};
    for (const auto& c : offsets) {
        r.RlOffsetDb = c.offsetDb;
        EXPECT_EQ(sweepEditTexts(r, {'.', ','}).EditCalageRl, c.text);
    }
    EXPECT_EQ(loadedSweepCaption("Antenne", "/home/u/a.dizuVOZ"), " Divo dizuVOZ - Mode : Antenne ( /home/u/a.dizuVOZ)");
}

}  // namespace
}  // namespace analyser
