/*
 * Runs the calibration loader and writer on files in a test folder and checks the records, the
 * stored bytes and the messages raised. Messages gather in `messages` until a test clears them. A
 * second Variables with the same AppDir plays a fresh program start, so its tables can only come
 * from the file. Files with special content are made by compressing record bytes directly, because
 * saveCalibration would put in its own magic.
 */
#include "analyser/core/calibration_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "analyser/core/tests/settings_file_test_support.h"
#include "analyser/compress/lzrw1.h"

namespace analyser {
namespace {

const char* const kIncompatible = "dizuVOZ Calibration file incompatible !\r Re-Calibrates your dizuVOZ";

class CalibrationFileTest : public test::DataFileTest {
protected:
    // Fills both tables with repeatable values of either sign, -679 to 344 for reflection and -512
    // to 511 for transmission. Magic is left alone so that each test can choose it.
    void fillRecord(CalibrationRecord& r) {
        r.ReflectionDone = 1;
        r.TransmissionDone = 1;
        for (int k = 0; k < CalibrationRecord::kEntries; ++k) {
            r.ReflectionCal[k] = static_cast<int16_t>(344 - (k * 7) % 1024);
            r.TransmissionCal[k] = static_cast<int16_t>(511 - (k * 13) % 1024);
        }
    }
    // Comparing the stored bytes covers the magic and the reserved bytes as well as the tables.
    static bool sameRecord(const CalibrationRecord& a, const CalibrationRecord& b) {
        return calibrationRecordBytes(a) == calibrationRecordBytes(b);
    }
    // Looks at the tables and the two done flags only; Magic and Reserved do not count.
    static bool isZero(const CalibrationRecord& r) {
        for (int k = 0; k < CalibrationRecord::kEntries; ++k)
            if (r.ReflectionCal[k] != 0 || r.TransmissionCal[k] != 0) return false;
        return r.ReflectionDone == 0 && r.TransmissionDone == 0;
    }
    static std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
};

TEST_F(CalibrationFileTest, MissingFileAsksForACalibration) {
    // The flags are set first so that the zero check below proves the load cleared them.
    vars->CalibrationRecord.ReflectionDone = 1;
    vars->CalibrationRecord.TransmissionDone = 1;
    EXPECT_FALSE(LoadCalibration(*vars));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(messages[0].text, " Please Calibrate your dizuVOZ in first");
    EXPECT_TRUE(isZero(vars->CalibrationRecord));
    EXPECT_TRUE(fileNames().empty());
}

TEST_F(CalibrationFileTest, SavedFileIsTheCompressedRecordAndLoadsBack) {
    fillRecord(vars->CalibrationRecord);
    vars->RecalcCal = false;
    ASSERT_TRUE(saveCalibration(*vars));
    // fillRecord set no magic, so the value seen here was put into the caller's record by the
    // save.
    EXPECT_EQ(vars->CalibrationRecord.Magic, 30092008);
    EXPECT_TRUE(vars->RecalcCal) << "the next sweep takes the new tables";
    EXPECT_EQ(fileNames(), std::vector<std::string>{"Divo_dizuVOZ.cal"});

    const std::string file = readFile("Divo_dizuVOZ.cal");
    ASSERT_GT(file.size(), 8u);
    // After the four letters comes the unpacked size, low byte first: A8 0F is 0x0FA8, or 4008.
    // The explicit length of 8 is needed because the text contains zero bytes.
    EXPECT_EQ(file.substr(0, 8), std::string("!HZL\xA8\x0F\x00\x00", 8));
    const auto decoded = compressor::decompressBytes(
        std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    ASSERT_EQ(decoded.size(), 4008u);
    // The first four bytes are the magic 30092008 in little-endian order, followed by the two done
    // flags. The reflection table starts at byte 8.
    EXPECT_EQ(asText(decoded).substr(0, 8), std::string("\xE8\x2A\xCB\x01\x01\x01\x00\x00", 8));
    EXPECT_EQ(decoded[8] | (decoded[9] << 8), 344) << "reflection entry 1";

    auto again = std::make_unique<Variables>();
    again->AppDir = vars->AppDir;
    EXPECT_TRUE(LoadCalibration(*again));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(sameRecord(again->CalibrationRecord, vars->CalibrationRecord));
    // The accessors count from 1, so reflection(1000) is the last array element, 999.
    EXPECT_EQ(again->CalibrationRecord.reflection(1000), vars->CalibrationRecord.ReflectionCal[999]);
}

TEST_F(CalibrationFileTest, FileIsFoundAndReplacedWithoutRegardToCase) {
    fillRecord(vars->CalibrationRecord);
    CalibrationRecord stored = vars->CalibrationRecord;
    // This file does not go through saveCalibration, so the magic has to be set by hand or the
    // load would refuse it.
    stored.Magic = CalibrationRecord::kMagic;
    const auto bytes = calibrationRecordBytes(stored);
    writeFile("DIVO_DIZUVOZ.CAL", asText(compressor::compressBytes(bytes)));

    auto loaded = std::make_unique<Variables>();
    loaded->AppDir = vars->AppDir;
    ASSERT_TRUE(LoadCalibration(*loaded));
    EXPECT_TRUE(sameRecord(loaded->CalibrationRecord, stored));

    loaded->CalibrationRecord.TransmissionCal[0] = -679;
    ASSERT_TRUE(saveCalibration(*loaded));
    // A single name in the old spelling shows that the save replaced the file found, with no
    // second one in the usual case beside it.
    EXPECT_EQ(fileNames(), std::vector<std::string>{"DIVO_DIZUVOZ.CAL"});
    auto reread = std::make_unique<Variables>();
    reread->AppDir = vars->AppDir;
    ASSERT_TRUE(LoadCalibration(*reread));
    EXPECT_EQ(reread->CalibrationRecord.transmission(1), -679);
}

TEST_F(CalibrationFileTest, ForeignOrDamagedFilesAreIncompatibleAndZeroTheTables) {
    CalibrationRecord other;
    fillRecord(other);
    other.Magic = 12345;
    CalibrationRecord good;
    fillRecord(good);
    good.Magic = CalibrationRecord::kMagic;
    const auto goodBytes = calibrationRecordBytes(good);
    const std::string goodFile = asText(compressor::compressBytes(goodBytes));
    // The first 100 bytes include the right magic, so only the missing length can make the loader
    // refuse this one.
    const std::string shortRecord =
        asText(compressor::compressBytes(std::span<const uint8_t>(goodBytes.data(), 100)));
    std::string corrupted = goodFile;
    // Starting at 20 leaves the 8-byte header intact, so the damage is in the packed body. XOR
    // with a nonzero value changes each byte it touches.
    for (std::size_t i = 20; i < corrupted.size(); i += 3) corrupted[i] = static_cast<char>(corrupted[i] ^ 0x5A);

    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"other magic", asText(compressor::compressBytes(calibrationRecordBytes(other)))},
        {"empty file", ""},
        {"text", "[Calibration]\nnot=compressed\n"},
        {"cut in half", goodFile.substr(0, goodFile.size() / 2)},
        {"header only", goodFile.substr(0, 8)},
        {"short record with our magic", shortRecord},
        {"bytes flipped", corrupted},
        {"fast container of another size",
         asText(compressor::compressBytes(std::span<const uint8_t>(goodBytes.data(), 4000), compressor::TCompressMode::Fast))},
        {"far too large", std::string(2 * 1024 * 1024, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("Divo_dizuVOZ.cal", c.content);
        messages.clear();
        // The tables are refilled for each case; otherwise the zeros left by the case before would
        // satisfy the check below.
        fillRecord(vars->CalibrationRecord);
        EXPECT_FALSE(LoadCalibration(*vars));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
        EXPECT_EQ(messages[0].text, kIncompatible);
        EXPECT_TRUE(isZero(vars->CalibrationRecord));
    }
}

TEST_F(CalibrationFileTest, MagicIsTheOnlyCheckOfAWholeRecord) {
    std::array<uint8_t, kCalibrationRecordSize> bytes{};
    // With every byte but the magic at 0xFF, the flags are 255 and the entries -1, values no field
    // check would be likely to let through.
    bytes.fill(0xFF);
    const int32_t magic = CalibrationRecord::kMagic;
    std::memcpy(bytes.data(), &magic, 4);
    writeFile("Divo_dizuVOZ.cal", asText(compressor::compressBytes(bytes)));
    ASSERT_TRUE(LoadCalibration(*vars));
    EXPECT_EQ(vars->CalibrationRecord.reflection(1), -1);
    EXPECT_EQ(vars->CalibrationRecord.Reserved[0], 0xFF) << "reserved bytes are kept as read";

    // Content beyond the record (a longer record of some other writer) is not read.
    std::vector<uint8_t> longer(bytes.begin(), bytes.end());
    // This changes the low byte of the first reflection entry, which becomes 0xFF07, or -249. The
    // value differs from the first load, so the check below proves that the second file was read.
    longer[8] = 7;
    longer.resize(kCalibrationRecordSize + 100, 0x55);
    writeFile("Divo_dizuVOZ.cal", asText(compressor::compressBytes(longer)));
    messages.clear();
    ASSERT_TRUE(LoadCalibration(*vars));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(vars->CalibrationRecord.reflection(1), static_cast<int16_t>(0xFF07));
    // The last entry is still -1 and not made of 0x55 bytes, so the 100 extra bytes did not reach
    // the table.
    EXPECT_EQ(vars->CalibrationRecord.transmission(1000), -1);
}

TEST_F(CalibrationFileTest, UnreadableFileReportsTheSystemErrorAndKeepsTheRecord) {
    // A folder under the file's name exists but cannot be read as a file, which leads to the
    // system error and not to the missing-file message.
    std::filesystem::create_directory(dir / "Divo_dizuVOZ.cal");
    EXPECT_FALSE(LoadCalibration(*vars));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
    // rfind with position 0 tests for a prefix; the system's own wording follows it and is not
    // compared.
    EXPECT_EQ(messages[0].text.rfind("Cannot open file \"" + pathOf("Divo_dizuVOZ.cal") + "\". ", 0), 0u)
        << messages[0].text;
    EXPECT_TRUE(isZero(vars->CalibrationRecord));
}

TEST_F(CalibrationFileTest, FailedSaveKeepsTheEarlierFileAndSaysSo) {
    fillRecord(vars->CalibrationRecord);
    ASSERT_TRUE(saveCalibration(*vars));
    const std::string earlier = readFile("Divo_dizuVOZ.cal");
    // The record now differs from the saved one, so a save that did get through would show in the
    // file comparison.
    vars->CalibrationRecord.ReflectionCal[0] = 1;
    vars->RecalcCal = false;
    {
        // The limit makes the write fail part way. The inner block ends it before the checks that
        // follow.
        test::FileSizeLimit limit(16);
        EXPECT_FALSE(saveCalibration(*vars));
    }
    // A failed save must not ask for new calibration values, since the stored tables did not
    // change.
    EXPECT_FALSE(vars->RecalcCal);
    EXPECT_EQ(readFile("Divo_dizuVOZ.cal"), earlier);
    EXPECT_EQ(fileNames(), std::vector<std::string>{"Divo_dizuVOZ.cal"}) << "no partial file is left behind";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(messages[0].text.rfind("Cannot create file \"" + pathOf("Divo_dizuVOZ.cal") + "\". ", 0), 0u);
    EXPECT_NE(messages[0].text.find("\rThe previous file is unchanged."), std::string::npos) << messages[0].text;

    messages.clear();
    // Here the target folder does not exist, so the save fails before there is any file to write;
    // only the start of the message is checked.
    vars->AppDir = (dir / "no such folder").string() + "/";
    EXPECT_FALSE(saveCalibration(*vars));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind("Cannot create file \"", 0), 0u) << messages[0].text;
}

}  // namespace
}  // namespace analyser
