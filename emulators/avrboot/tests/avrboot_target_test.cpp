/*
 * Checks the bootloader target in two layers: the state machine alone, fed byte strings and
 * compared by its answers, and the emulator around it, driven through a real pseudo-terminal. The
 * helpers build frames with correct checksums, so a test that needs a bad frame damages one
 * afterwards. Each session test first calls start() and sends '<', since page frames are expected
 * only after that. The terminal tests pump the emulator and read the host port in turn on one
 * thread.
 */
#include "emulators/avrboot/avrboot_emulator.h"
#include "emulators/avrboot/avrboot_target.h"

#include <gtest/gtest.h>

#include "platform/serial/serial_port.h"

using namespace avrboot;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The checksum covers the data bytes only, not the page number, and wraps at 256: 32 bytes of 0x11
// add up to 544, which is sent as 0x20.
std::string page(std::uint16_t number, const Bytes& data) {
    std::string f{static_cast<char>(number >> 8), static_cast<char>(number & 0xFF)};
    std::uint8_t sum = 0;
    for (std::uint8_t b : data) {
        f += static_cast<char>(b);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    return f + static_cast<char>(sum);
}

// Here the address counts in the checksum, unlike in a page frame: address 5 with value 0x77 gives
// 0x7C.
std::string eepromByte(std::uint16_t address, std::uint8_t value) {
    const std::uint8_t hi = address >> 8, lo = address & 0xFF;
    return {static_cast<char>(hi), static_cast<char>(lo), static_cast<char>(value),
            static_cast<char>(static_cast<std::uint8_t>(hi + lo + value))};
}

std::string feedAll(Target& t, const std::string& bytes) {
    std::string out;
    for (char c : bytes) out += t.feed(static_cast<std::uint8_t>(c));
    return out;
}

const std::string End = "\xFF\xFF";

TargetConfig smallTarget() {
    TargetConfig c;
    c.pageBytes = 32;
    c.flashBytes = 1024;
    c.eepromBytes = 64;
    return c;
}

}  // namespace

TEST(AvrBootTarget, WholeSessionStoresWhatArrived) {
    Target t(smallTarget());
    EXPECT_EQ(t.start(), ">");
    // The 'x' before '<' draws no answer. The final '!' is already the request for page 0.
    EXPECT_EQ(feedAll(t, "x<"), "NQdg.!");  // Mega168, 32-byte pages, 1024 words, 1k, 64 bytes
    const Bytes p0(32, 0x11), p1(32, 0x22);
    EXPECT_EQ(feedAll(t, page(0, p0)), "!");
    std::string damaged = page(1, p1);
    // Spoils only the checksum, from 0x40 to 0x41. The target must answer '@' and still wait for
    // page 1, so the same page sent again is accepted.
    damaged.back() = static_cast<char>(damaged.back() + 1);
    EXPECT_EQ(feedAll(t, damaged), "@");
    EXPECT_EQ(feedAll(t, page(1, p1)), "!");
    EXPECT_EQ(feedAll(t, End), "%");
    // 0xDB is the complement of 0x24. The answer joins the start of the EEPROM phase and its first
    // request.
    EXPECT_EQ(feedAll(t, "\x24\xDB"), ")!");
    // The first EEPROM frame carries address 5, not 0, and errors() must still be empty at the
    // end: gaps in the addresses are allowed.
    EXPECT_EQ(feedAll(t, eepromByte(5, 0x77)), "!");
    EXPECT_EQ(feedAll(t, End), "");
    EXPECT_TRUE(t.sessionDone());
    EXPECT_TRUE(t.errors().empty());
    EXPECT_EQ(t.pagesWritten(), 2u);
    EXPECT_EQ(t.retriesAsked(), 1u);
    EXPECT_EQ(t.lockByte(), 0x24);
    // Bytes 31 and 32 lie on either side of the border between pages 0 and 1; byte 64 is the first
    // one never written.
    EXPECT_EQ(t.flash()[31], 0x11);
    EXPECT_EQ(t.flash()[32], 0x22);
    EXPECT_EQ(t.flash()[64], 0xFF);
    EXPECT_EQ(t.eeprom()[5], 0x77);
    EXPECT_EQ(t.eeprom()[4], 0xFF);
}

TEST(AvrBootTarget, InjectedFaultsLeadToAbortAndFiller) {
    TargetConfig c = smallTarget();
    c.faultEvery = 1;
    Target t(c);
    t.start();
    feedAll(t, "<");
    // With faultEvery at 1 even correct frames are refused, and the fourth '@' makes the phase
    // count as aborted. The end marker then leads to draining instead of the lock bit request.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(feedAll(t, page(0, Bytes(32, 1))), "@");
    feedAll(t, End);
    EXPECT_EQ(t.state(), Target::State::Draining);
    feedAll(t, std::string(300, '-'));
    EXPECT_TRUE(t.sessionDone());
    EXPECT_TRUE(t.aborted());
    EXPECT_EQ(t.fillerBytes(), 300u);
    EXPECT_TRUE(t.errors().empty());
}

// The host may abort a phase on its own (a refused image): the end marker, then the
// filler where the next frame would be; what follows the filler is ignored.
TEST(AvrBootTarget, FillerAfterTheEndMarkerIsAnAbortByTheHost) {
    Target t(smallTarget());
    t.start();
    feedAll(t, "<");
    // The filler now arrives where the lock byte and its complement are due. That errors() stays
    // empty shows it is not taken for bad lock bits.
    EXPECT_EQ(feedAll(t, End), "%");
    EXPECT_EQ(feedAll(t, std::string(300, '-') + "\x00\xFF"), "");
    EXPECT_TRUE(t.sessionDone());
    EXPECT_TRUE(t.aborted());
    EXPECT_EQ(t.fillerBytes(), 300u);
    EXPECT_EQ(t.pagesWritten(), 0u);
    EXPECT_TRUE(t.errors().empty());
}

TEST(AvrBootTarget, NotesPagesOutOfOrderAndBadLockBits) {
    Target t(smallTarget());
    t.start();
    feedAll(t, "<");
    // The wrong page number is noted but does not stop the session, so one string can provoke both
    // faults.
    feedAll(t, page(3, Bytes(32, 0)) + End + "\x04\x04");
    ASSERT_EQ(t.errors().size(), 2u);
    EXPECT_EQ(t.errors()[0], "page 3 where page 0 was asked for");
    EXPECT_EQ(t.errors()[1], "lock bits without their complement");
}

TEST(AvrBootTarget, RefusesSizesWithoutLetters) {
    TargetConfig c;
    c.pageBytes = 100;
    // The braces matter: Target(c) as a statement would declare a new variable c.
    EXPECT_THROW(Target{c}, std::invalid_argument);
    c = TargetConfig{};
    c.deviceLetter = 'Z';
    EXPECT_THROW(Target{c}, std::invalid_argument);
}

TEST(AvrBootEmulator, AnswersOverAPseudoTerminal) {
    Emulator emulator(smallTarget());
    platform::SerialPort host;
    host.open(emulator.portPath(), {});
    emulator.startSession();
    // Gives up after 400 rounds and returns what it has, so a missing answer fails the comparison
    // instead of hanging the test. It may return more than n bytes if one read brings more.
    auto readUntil = [&](std::size_t n) {
        std::string got;
        for (int i = 0; i < 400 && got.size() < n; ++i) {
            emulator.pump(std::chrono::milliseconds(5));
            got += host.readAll();
        }
        return got;
    };
    EXPECT_EQ(readUntil(1), ">");
    host.write("<");
    EXPECT_EQ(readUntil(6), "NQdg.!");
    host.write(page(0, Bytes(32, 9)));
    EXPECT_EQ(readUntil(1), "!");
    EXPECT_EQ(emulator.target().flash()[0], 9);
    EXPECT_EQ(emulator.received(), "<" + page(0, Bytes(32, 9)));
}

TEST(AvrBootEmulator, EchoesBetweenSessionsWhenAsked) {
    Emulator emulator(smallTarget());
    // No session is started, so the target is still idle. The carriage return must come back
    // unchanged, without a line feed.
    emulator.echoWhenIdle = true;
    platform::SerialPort host;
    host.open(emulator.portPath(), {});
    host.write("hi\r");
    std::string got;
    for (int i = 0; i < 400 && got.size() < 3; ++i) {
        emulator.pump(std::chrono::milliseconds(5));
        got += host.readAll();
    }
    EXPECT_EQ(got, "hi\r");
}
