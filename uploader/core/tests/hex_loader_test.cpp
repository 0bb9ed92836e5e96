/*
 * Checks the hex loaders against tables of small files, each with its expected result, complete
 * log and, for flash, one sample byte. The tables load each text twice, from a file and from
 * memory, and want the same image from both. Further tests cover paths that cannot be opened, the
 * reset of an image that is used again, the flags for supplied EEPROM bytes, and an exchange of
 * hex text with objcopy in both directions.
 */
#include "uploader/core/hex_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "testing/temp_dir.h"
#include "uploader/core/tests/hex_text.h"

namespace fs = std::filesystem;
using namespace uploader;
using namespace uploader::test;

namespace {

using testsupport::TempDir;

// Each line ends in CR LF, two characters that also count towards the loader's 511 per line.
std::string lines(std::initializer_list<std::string> ls) {
    std::string t;
    for (const auto& l : ls) t += l + "\r\n";
    return t;
}

// Steps of 7 modulo 256, so the position shows in the value: bytes(16, 0x30)[7] is 0x30 + 49 =
// 0x61.
std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t first = 0) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(first + i * 7);
    return v;
}

struct FlashCase {
    const char* name;
    std::string text;
    HexLoad result;
    std::vector<std::string> log;
    std::uint32_t checkAddress;  // an address whose value is checked after the load
    int expectedByte;            // -1: not checked
};

}  // namespace

// A 04 record with value 1 and a 02 record with 0x1000 both give base 0x10000. The wrap case
// reaches 0xFFFF0000 + 0xFFFF = 0xFFFFFFFF, where a second byte would land on address 0 in 32-bit
// arithmetic; the sample there must still be 0xFF.
TEST(HexLoaderFlash, TableOfFiles) {
    std::string hundredRecords;
    for (std::uint16_t i = 0; i < 100; ++i) hundredRecords += DataRecord(i * 16, bytes(16)) + "\r\n";
    const std::vector<FlashCase> cases = {
        {"linear base 04", lines({":020000040001F9", DataRecord(0, {0x12, 0x34}), EndRecord()}), HexLoad::Loaded,
         {"Open Flash Hex File", "Flash Hex File OK 2 Bytes"}, 0x10001, 0x34},
        {"segment base 02", lines({":020000021000EC", DataRecord(0, {0xAB}), EndRecord()}), HexLoad::Loaded,
         {"Open Flash Hex File", "Flash Hex File OK 1 Bytes"}, 0x10000, 0xAB},
        {"lower-case record", lines({":020000040001f9", ":02000000abcd86", EndRecord()}), HexLoad::Loaded,
         {"Open Flash Hex File", "Flash Hex File OK 2 Bytes"}, 0x10001, 0xCD},
        {"bad checksum", lines({DataRecord(0, {1, 2, 3}), ":0300100001020300", EndRecord()}), HexLoad::Broken,
         {"Open Flash Hex File", "Error in Flash Hex File Line 2"}, 0, 1},
        {"short line", lines({":0400000001020304"}), HexLoad::Broken,
         {"Open Flash Hex File", "Error in Flash Hex File Line 1"}, 0, 1},
        {"no colon", lines({DataRecord(0, {9}), "0100000009F6"}), HexLoad::Broken,
         {"Open Flash Hex File", "Error in Flash Hex File Line 2"}, 0, 9},
        {"blank line before end", lines({DataRecord(0, {9}), "", EndRecord()}), HexLoad::Broken,
         {"Open Flash Hex File", "Error in Flash Hex File Line 2"}, 0, -1},
        {"end record only", lines({EndRecord()}), HexLoad::Loaded,
         {"Open Flash Hex File", "Flash Hex File OK 0 Bytes"}, 0, 0xFF},
        {"empty file", "", HexLoad::NoEndRecord, {"Open Flash Hex File", "Flash Hex File Empty"}, 0, 0xFF},
        // Cut short: refused, the log names the last line read; the bytes read so far stay in the image.
        {"no end record", lines({DataRecord(0x100, bytes(16))}), HexLoad::NoEndRecord,
         {"Open Flash Hex File", "No End Record in Flash Hex File After Line 1"}, 0x100, 0},
        {"no end record, last line without line end", DataRecord(0, {1}), HexLoad::NoEndRecord,
         {"Open Flash Hex File", "No End Record in Flash Hex File After Line 1"}, 0, 1},
        {"100 lines, no end record", hundredRecords, HexLoad::NoEndRecord,
         {"Open Flash Hex File", "No End Record in Flash Hex File After Line 100"}, 99 * 16, bytes(16)[0]},
        {"span with gap", lines({DataRecord(0, bytes(16)), DataRecord(0x100, bytes(16)), EndRecord()}), HexLoad::Loaded,
         {"Open Flash Hex File", "Flash Hex File OK 272 Bytes"}, 0x80, 0xFF},
        {"lines after end not read", lines({DataRecord(0, {5}), EndRecord(), "garbage", ":zz"}), HexLoad::Loaded,
         {"Open Flash Hex File", "Flash Hex File OK 1 Bytes"}, 0, 5},
        {"non-hex digit reads as 0", lines({":01000000GGFF", EndRecord()}), HexLoad::Loaded,
         {"Open Flash Hex File", "Flash Hex File OK 1 Bytes"}, 0, 0},
        {"start address record accepted", lines({HexRecord(0x03, 0, {0, 0, 1, 0}), DataRecord(0, {7}), EndRecord()}),
         HexLoad::Loaded, {"Open Flash Hex File", "Flash Hex File OK 1 Bytes"}, 0, 7},
        {"249 data bytes", lines({DataRecord(0, bytes(249)), EndRecord()}), HexLoad::Loaded,
         {"Open Flash Hex File", "Flash Hex File OK 249 Bytes"}, 248, bytes(249)[248]},
        {"250 data bytes: line end left over", lines({DataRecord(0, bytes(250)), EndRecord()}), HexLoad::Broken,
         {"Open Flash Hex File", "Error in Flash Hex File Line 2"}, 249, bytes(250)[249]},
        {"251 data bytes", lines({DataRecord(0, bytes(251)), EndRecord()}), HexLoad::Broken,
         {"Open Flash Hex File", "Error in Flash Hex File Line 1"}, 0, -1},
        {"last flash byte", lines({LinearBase(1), DataRecord(0xFFFF, {0x5A}), EndRecord()}), HexLoad::Loaded,
         {"Open Flash Hex File", "Flash Hex File OK 1 Bytes"}, 0x1FFFF, 0x5A},
        {"flash past 128 KiB", lines({LinearBase(1), DataRecord(0xFFFF, {1, 2}), EndRecord()}), HexLoad::Broken,
         {"Open Flash Hex File", "Flash Hex File Out Of Range "}, 0x1FFFF, 1},
        {"no 32-bit wrap of base + address", lines({LinearBase(0xFFFF), DataRecord(0xFFFF, {1, 2}), EndRecord()}),
         HexLoad::Broken, {"Open Flash Hex File", "Flash Hex File Out Of Range "}, 0, 0xFF},
    };
    TempDir dir;
    for (const FlashCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.writeFile("f.hex", c.text);
        // The array starts as zeros, so an expected 0xFF proves that the load filled it.
        FlashImageData image;
        std::vector<std::string> log;
        EXPECT_EQ(LoadFlashHex(path, image, [&](const std::string& l) { log.push_back(l); }), c.result);
        EXPECT_EQ(log, c.log);
        if (c.expectedByte >= 0) {
            EXPECT_EQ(image.FlashImage[c.checkAddress], c.expectedByte);
        }
        // The text in memory loads exactly as the file, its 511-character lines included.
        FlashImageData fromText;
        std::vector<std::string> textLog;
        EXPECT_EQ(LoadFlashHexText(c.text, fromText, [&](const std::string& l) { textLog.push_back(l); }), c.result);
        EXPECT_EQ(textLog, c.log);
        // Compared after failed loads too, so both ways of reading must stop at the same byte.
        EXPECT_TRUE(fromText.FlashImage == image.FlashImage && fromText.FlashMin == image.FlashMin &&
                    fromText.FlashMax == image.FlashMax);
    }
}

TEST(HexLoaderFlash, FilesThatCannotBeOpenedLeaveImageAndLogUntouched) {
    TempDir dir;
    ::mkfifo((dir.path() + "/fifo.hex").c_str(), 0600);
    FlashImageData image;
    // A reset image would hold 0xFF and 0 here, so a load that resets the image before it has
    // opened the file is caught.
    image.FlashImage.fill(0x42);
    image.FlashMax = 77;
    // An empty name, a missing file, a directory and a FIFO. Opening a FIFO for reading normally
    // waits for a writer, and none comes here, so a loader that opens it that way hangs the test
    // instead of failing it.
    for (const std::string& path : {std::string(), dir.path() + "/missing.hex", dir.path(), dir.path() + "/fifo.hex"}) {
        SCOPED_TRACE(path);
        std::vector<std::string> log;
        EXPECT_EQ(LoadFlashHex(path, image, [&](const std::string& l) { log.push_back(l); }), HexLoad::Unopened);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(image.FlashImage[0], 0x42);
        EXPECT_EQ(image.FlashMax, 77u);
    }
}

// The image is used twice without clearing. The second file holds just an end record, so a byte or
// address left from the first, 0x200 to 0x21F, would show.
TEST(HexLoaderFlash, EachLoadStartsFromTheResetImage) {
    TempDir dir;
    FlashImageData image;
    auto quiet = [](const std::string&) {};
    ASSERT_EQ(LoadFlashHex(dir.writeFile("a.hex", lines({DataRecord(0x200, bytes(32)), EndRecord()})), image, quiet),
              HexLoad::Loaded);
    EXPECT_EQ(image.FlashMin, 0x200u);
    EXPECT_EQ(image.FlashMax, 0x21Fu);
    ASSERT_EQ(LoadFlashHex(dir.writeFile("b.hex", lines({EndRecord()})), image, quiet), HexLoad::Loaded);
    EXPECT_FALSE(image.hasData());
    EXPECT_EQ(image.FlashMax, 0u);
    EXPECT_EQ(image.FlashImage[0x200], 0xFF);
}

TEST(HexLoaderEeprom, TableOfFiles) {
    struct EepromCase {
        const char* name;
        std::string text;
        HexLoad result;
        std::vector<std::string> log;
    };
    // The wording of the log depends on the check that failed: a missing colon says "File Hex
    // EEprom", a bad checksum or short line "Hex EEprom File". The address field is checked in
    // records without data too, so an end record at 0x1001 fails although its checksum is right.
    // Segment base 0x100 gives 0x100 * 16 = 0x1000, the first address past the EEPROM.
    const std::vector<EepromCase> cases = {
        {"good", lines({DataRecord(0x10, {0xAA}), DataRecord(0x20, {0xBB}), EndRecord()}), HexLoad::Loaded,
         {"Open EEprom Hex File", "EEprom Hex File OK 17 Bytes"}},
        {"no colon", lines({"x"}), HexLoad::Broken, {"Open EEprom Hex File", "Error in File Hex EEprom Line 1"}},
        {"bad checksum", lines({":0100000001FF", EndRecord()}), HexLoad::Broken,
         {"Open EEprom Hex File", "Error in Hex EEprom File Line 1"}},
        {"short line", lines({DataRecord(0, {1}), ":02000000"}), HexLoad::Broken,
         {"Open EEprom Hex File", "Error in Hex EEprom File Line 2"}},
        {"address field above 1000 hex", lines({DataRecord(0x1001, {1})}), HexLoad::Broken,
         {"Open EEprom Hex File", "EEprom Hex File Out Of Range "}},
        {"end record above 1000 hex", lines({":00100101EE"}), HexLoad::Broken,
         {"Open EEprom Hex File", "EEprom Hex File Out Of Range "}},
        {"record crossing the end", lines({DataRecord(0x0FF8, bytes(16, 0x30))}), HexLoad::Broken,
         {"Open EEprom Hex File", "EEprom Hex File Out Of Range "}},
        {"segment base beyond the EEPROM", lines({SegmentBase(0x100), DataRecord(0, {1})}), HexLoad::Broken,
         {"Open EEprom Hex File", "EEprom Hex File Out Of Range "}},
        {"last byte", lines({DataRecord(0x0FFF, {0x66}), EndRecord()}), HexLoad::Loaded,
         {"Open EEprom Hex File", "EEprom Hex File OK 1 Bytes"}},
        {"no end record", lines({DataRecord(0x10, {0xAA}), DataRecord(0x20, {0xBB})}), HexLoad::NoEndRecord,
         {"Open EEprom Hex File", "No End Record in EEprom Hex File After Line 2"}},
        {"empty file", "", HexLoad::NoEndRecord, {"Open EEprom Hex File", "EEprom Hex File Empty"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EepromImageData image;
        std::vector<std::string> log;
        EXPECT_EQ(LoadEEpromHex(dir.writeFile("e.eep", c.text), image, [&](const std::string& l) { log.push_back(l); }),
                  c.result);
        EXPECT_EQ(log, c.log);
        EepromImageData fromText;
        std::vector<std::string> textLog;
        EXPECT_EQ(LoadEEpromHexText(c.text, fromText, [&](const std::string& l) { textLog.push_back(l); }), c.result);
        EXPECT_EQ(textLog, c.log);
        EXPECT_TRUE(fromText.EepromImage == image.EepromImage && fromText.EepromPresent == image.EepromPresent);
    }
}

TEST(HexLoaderEeprom, PresentFlagsMarkSuppliedBytesOnly) {
    TempDir dir;
    EepromImageData image;
    // Set beforehand, so the loop below also proves that a load clears old flags.
    image.EepromPresent.fill(1);
    // The second byte is 0xFF, the value of erased memory. It still counts as supplied, so
    // presence cannot be told from the value.
    const std::string good = lines({DataRecord(0x10, {0xAA}), DataRecord(0x20, {0xFF}), EndRecord()});
    ASSERT_EQ(LoadEEpromHex(dir.writeFile("e.hex", good), image, [](const std::string&) {}), HexLoad::Loaded);
    for (std::uint32_t a = 0; a < kEepromImageBytes; ++a)
        ASSERT_EQ(image.EepromPresent[a], (a == 0x10 || a == 0x20) ? 1 : 0) << a;
    EXPECT_EQ(image.EepromImage[0x10], 0xAA);
    EXPECT_EQ(image.EepromMin, 0x10u);
    EXPECT_EQ(image.EepromMax, 0x20u);

    // A record crossing the end stores its first eight bytes, then stops.
    ASSERT_EQ(LoadEEpromHex(dir.writeFile("x.hex", lines({DataRecord(0x0FF8, bytes(16, 0x30))})), image,
                            [](const std::string&) {}),
              HexLoad::Broken);
    // 0x0FF8 + 7 = 0xFFF is the last address; the ninth byte would be at 0x1000. The bytes before
    // it count in EepromMax although the load fails.
    EXPECT_EQ(image.EepromImage[0xFFF], bytes(16, 0x30)[7]);
    EXPECT_EQ(image.EepromMax, 0xFFFu);
}

namespace {

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

// Cross-check with binutils in both directions: objcopy reads our HEX text, and we read
// the HEX text that objcopy writes (which uses segment records above 64 KiB).
TEST(HexLoaderFlash, AgreesWithObjcopy) {
    TempDir dir;
    std::mt19937 rng(1234);
    std::vector<std::uint8_t> memory(kFlashImageBytes, 0xFF);
    // The start is not a multiple of 16 and the end lies above 64 KiB, so the text needs a base
    // record to reach it.
    const std::uint32_t first = 0x00F3, last = 0x1FF00;
    for (std::uint32_t a = first; a <= last; ++a) memory[a] = static_cast<std::uint8_t>(rng());
    // A hole inside, to check the fill of bytes the file does not supply.
    std::fill(memory.begin() + 0x8000, memory.begin() + 0x8400, 0xFF);

    std::string ours;
    {
        std::string a = HexOfImage(memory, first, 0x7FFF), b = HexOfImage(memory, 0x8400, last, 32);
        // Takes the end record and its newline off the first text. Left in, it would stop the
        // loader at 0x7FFF and the second part would not be read.
        ours = a.substr(0, a.size() - std::string(EndRecord()).size() - 1) + b;
    }
    const std::string hexPath = dir.writeFile("ours.hex", ours);
    FlashImageData image;
    ASSERT_EQ(LoadFlashHex(hexPath, image, [](const std::string&) {}), HexLoad::Loaded);
    ASSERT_EQ(image.FlashMin, first);
    ASSERT_EQ(image.FlashMax, last);

    const std::string binPath = dir.path() + "/objcopy.bin";
    // The binary starts at the lowest address in the text, not at 0, and the hole is filled with
    // 0xFF as the loader does. Its size is 0x1FF00 - 0xF3 + 1 = 130574 bytes, and its byte 0
    // belongs to address 0xF3.
    ASSERT_EQ(run("objcopy -I ihex -O binary --gap-fill 0xFF " + hexPath + " " + binPath), 0);
    const std::vector<std::uint8_t> bin = readFile(binPath);
    ASSERT_EQ(bin.size(), last - first + 1);
    EXPECT_TRUE(std::equal(bin.begin(), bin.end(), image.FlashImage.begin() + first));

    // objcopy's own HEX text of the same bytes, placed at the same address.
    const std::string theirs = dir.path() + "/objcopy.hex";
    // A raw binary carries no addresses and starts at 0, so it is moved up by 0xF3 to its old
    // place.
    ASSERT_EQ(run("objcopy -I binary -O ihex --change-addresses " + std::to_string(first) + " " + binPath + " " +
                  theirs),
              0);
    FlashImageData image2;
    std::vector<std::string> log;
    ASSERT_EQ(LoadFlashHex(theirs, image2, [&](const std::string& l) { log.push_back(l); }), HexLoad::Loaded);
    // The count is the span from lowest to highest address, so it is the same whether the hole is
    // supplied as 0xFF or left out.
    EXPECT_EQ(log.back(), "Flash Hex File OK " + std::to_string(last - first + 1) + " Bytes");
    EXPECT_EQ(image2.FlashImage, image.FlashImage);
}
