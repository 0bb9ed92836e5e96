/*
 * Drives the exchange that answers a bootloader's requests byte by byte, and checks the bytes,
 * log, status and progress it yields. A test writes hex text through RecordingHost, announces a
 * phase with '>' for flash or ')' for EEPROM, then sends '!' for the next frame and '@' for a
 * repeat. The exchange calls back into the host, which loads the image and records the rest. Both
 * share the two image structures, so the host has to outlive the exchange. Expected frames are
 * built from plain arrays, not from the loaded image; one test lets an emulated target do the
 * asking.
 */
#include "uploader/core/bootloader_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "emulators/avrboot/avrboot_target.h"
#include "testing/temp_dir.h"
#include "uploader/core/tests/hex_text.h"

namespace fs = std::filesystem;
using namespace uploader;
using namespace uploader::test;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The window's side of the exchange, recorded; the images come from real files.
class RecordingHost : public ExchangeHost {
public:
    void setFlashFile(const std::string& text) { flashPath = m_folder.writeFile("flash.hex", text); }
    void setEepromFile(const std::string& text) { eepromPath = m_folder.writeFile("eeprom.hex", text); }

    void sendBytes(const std::string& bytes) override {
        sent.insert(sent.end(), bytes.begin(), bytes.end());
        writes.push_back(bytes.size());
    }
    void addMessage(const std::string& text) override { log.push_back(text); }
    void clearMessages() override { log.clear(); }
    void setStatusText(const std::string& text) override { status = text; }
    void setProgressMaximum(std::uint32_t m) override { progressMax = m; }
    void setProgressPosition(std::uint32_t p) override { progressPos = p; }
    void setValueLabel(ValueLabel label, const std::string& text) override { labels[label] = text; }
    bool bootResetTicked() override { return bootReset; }
    bool eepromProgTicked() override { return eepromProg; }
    LockBitBoxes lockBitBoxes() override { return boxes; }
    HexLoad loadFlashHex() override {
        ++flashLoads;
        return LoadFlashHex(flashPath, flash, [this](const std::string& l) { log.push_back(l); });
    }
    HexLoad loadEepromHex() override {
        ++eepromLoads;
        return LoadEEpromHex(eepromPath, eeprom, [this](const std::string& l) { log.push_back(l); });
    }
    std::uint32_t tickCountMs() override { return tick; }

    // Hands over the bytes since the last take and leaves the buffer empty; writes is not touched
    // and keeps growing until a test clears it.
    Bytes take() { Bytes b; b.swap(sent); return b; }

    FlashImageData flash;
    EepromImageData eeprom;
    std::string flashPath, eepromPath;
    Bytes sent;
    std::vector<std::size_t> writes;  // the size of each write
    std::vector<std::string> log;
    std::string status;
    std::uint32_t progressMax = 100, progressPos = 0;
    std::map<ValueLabel, std::string> labels;
    bool bootReset = true, eepromProg = true;
    LockBitBoxes boxes;
    int flashLoads = 0, eepromLoads = 0;
    std::uint32_t tick = 1000;

private:
    testsupport::TempDir m_folder{"exchange"};
};

// Members are built in order of declaration: the exchange takes references to the host and its
// images, so host must stay above it.
struct ExchangeTest : ::testing::Test {
    RecordingHost host;
    BootloaderExchange exchange{host, host.flash, host.eeprom};

    Bytes feed(const std::string& bytes) {
        for (char c : bytes) exchange.handleByte(static_cast<std::uint8_t>(c));
        return host.take();
    }
};

// What the target expects for one page, built from the memory contents directly.
Bytes pageFrame(std::uint32_t page, const Bytes& memory, std::uint32_t pageBytes) {
    // High byte first, then the data, then its sum modulo 256. The page number is not part of the
    // sum. A page of 128 bytes makes a frame of 2 + 128 + 1 = 131 bytes.
    Bytes f{static_cast<std::uint8_t>(page >> 8), static_cast<std::uint8_t>(page)};
    std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i < pageBytes; ++i) {
        const std::uint32_t a = page * pageBytes + i;
        // Addresses past the end of memory read as erased flash, which fills the last page when
        // the data ends inside it.
        const std::uint8_t v = a < memory.size() ? memory[a] : 0xFF;
        f.push_back(v);
        sum = static_cast<std::uint8_t>(sum + v);
    }
    f.push_back(sum);
    return f;
}

// Here the sum takes in the address, unlike in a page frame: address 0x0010 with value 0xC5 gives
// 0x00 + 0x10 + 0xC5 = 0xD5.
Bytes eepromFrame(std::uint16_t address, std::uint8_t value) {
    const std::uint8_t hi = address >> 8, lo = address & 0xFF;
    return {hi, lo, value, static_cast<std::uint8_t>(hi + lo + value)};
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Stands where a page number or an EEPROM address would, with no data and no checksum behind it.
const Bytes kEnd{0xFF, 0xFF};

// 13 is odd, so 256 neighbouring bytes all differ; the values run 5, 18, 31 and wrap at 256.
Bytes memoryPattern(std::size_t n) {
    Bytes m(n);
    for (std::size_t i = 0; i < n; ++i) m[i] = static_cast<std::uint8_t>(i * 13 + 5);
    return m;
}

}  // namespace

// Walks one flash phase from start to finish: page size letter, announcement, two pages, end
// marker. 256 bytes in pages of 128 make pages 0 and 1, so the progress maximum is the last page
// number, 1, not the page count.
TEST_F(ExchangeTest, FlashPhaseOfTwoPages) {
    const Bytes memory = memoryPattern(256);
    host.setFlashFile(HexOfImage(memory, 0, 255));
    host.log = {"old line"};
    EXPECT_EQ(feed("S>"), Bytes{'<'});
    EXPECT_EQ(host.status, "Programming flash.... please wait");
    EXPECT_EQ(feed("!"), pageFrame(0, memory, 128));
    EXPECT_EQ(host.progressMax, 1u);
    EXPECT_EQ(host.progressPos, 0u);
    EXPECT_EQ(feed("!"), pageFrame(1, memory, 128));
    EXPECT_EQ(host.progressPos, 1u);
    host.tick += 250;
    EXPECT_EQ(feed("!"), kEnd);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Open Flash Hex File", "Flash Hex File OK 256 Bytes",
                                                  "Sending Page #0", "Sending Page #1",
                                                  "Flash Prog Done in : 250 ms"}));
    EXPECT_EQ(host.status, "Succesful finished, Waiting for next target");
    EXPECT_EQ(host.progressPos, 0u);
    EXPECT_EQ(exchange.PhaseDone, 1);
    EXPECT_EQ(feed("!@!"), Bytes{});
    // Each frame is one write: a USB adapter then carries it in one transfer.
    EXPECT_EQ(host.writes, (std::vector<std::size_t>{1, 131, 131, 2}));
}

// 0x1000 / 128 = 32, so the data sits in page 32 and the 32 pages before it hold only 0xFF. The
// exchange starts at page 0 all the same. The checksum of such a page is 128 * 0xFF modulo 256 =
// 0x80.
TEST_F(ExchangeTest, PagesBeforeTheFirstDataGoOutAsErasedFlash) {
    Bytes memory(0x1000 + 16, 0xFF);
    for (int i = 0; i < 16; ++i) memory[0x1000 + i] = static_cast<std::uint8_t>(i);
    host.setFlashFile(HexOfImage(memory, 0x1000, 0x100F));
    feed("S>");
    for (std::uint32_t page = 0; page <= 32; ++page) ASSERT_EQ(feed("!"), pageFrame(page, memory, 128)) << page;
    EXPECT_EQ(pageFrame(0, memory, 128).back(), 0x80);
    EXPECT_EQ(feed("!"), kEnd);
}

// The emulated target asks for pages until the end marker; the exchange answers each of
// its bytes. Success may be reported only once every page of the image is in the target.
TEST_F(ExchangeTest, TargetHoldsTheWholeImageWhereverItEnds) {
    struct EndCase {
        const char* what;
        std::uint32_t pageBytes;
        std::uint32_t first, last;  // the image's data, inclusive
    };
    const EndCase cases[] = {
        {"ends on a page's first byte", 128, 0, 256},
        {"ends on a page's last byte", 128, 0, 255},
        {"one byte", 128, 0, 0},
        {"one byte on a page's first byte", 32, 0x100, 0x100},
        {"large pages, ends on a page's first byte", 512, 0x10, 1024},
        {"large pages, ends on a page's last byte", 512, 0x10, 1023},
    };
    const Bytes pattern = memoryPattern(2048);
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        avrboot::TargetConfig config;
        config.pageBytes = c.pageBytes;
        config.askLockBits = false;
        config.askEeprom = false;
        avrboot::Target target(config);
        // A new exchange for each case drops the page size and phase of the one before. The host
        // is shared, so its log and status are cleared below; an old success text would count for
        // this case.
        BootloaderExchange fresh{host, host.flash, host.eeprom};
        host.setFlashFile(HexOfImage(pattern, c.first, c.last));
        host.log.clear();
        host.status.clear();

        const std::string success = "Succesful finished, Waiting for next target";
        std::uint32_t pagesAtSuccess = 0;
        std::string toHost = target.start();
        // A bounded number of turns: an exchange that never ends its phase fails, not hangs.
        for (int turn = 0; turn < 100 && !toHost.empty(); ++turn) {
            // Success is timed right after the byte that caused it, before the target has seen
            // that answer. The answers then go back to the target, whose replies form the next
            // turn; toHost is emptied first so that no byte is handed over twice.
            for (char b : toHost) {
                fresh.handleByte(static_cast<std::uint8_t>(b));
                if (host.status == success && pagesAtSuccess == 0) pagesAtSuccess = target.pagesWritten();
            }
            toHost.clear();
            for (std::uint8_t b : host.take()) toHost += target.feed(b);
        }

        // Pages count from address 0, not from the first data. Last address 256 in pages of 128
        // gives 256 / 128 + 1 = 3, while 255 gives 2.
        const std::uint32_t pages = c.last / c.pageBytes + 1;
        ASSERT_TRUE(target.sessionDone());
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(target.errors().empty()) << target.errors().front();
        EXPECT_EQ(target.pagesWritten(), pages);
        EXPECT_EQ(pagesAtSuccess, pages);
        EXPECT_EQ(host.status, success);
        std::vector<std::string> sentPages;
        for (const std::string& line : host.log)
            if (line.rfind("Sending Page #", 0) == 0) sentPages.push_back(line);
        std::vector<std::string> expectedPages;
        for (std::uint32_t page = 0; page < pages; ++page)
            expectedPages.push_back("Sending Page #" + std::to_string(page));
        EXPECT_EQ(sentPages, expectedPages);

        // The whole flash is compared, so a byte written outside the image shows as well as a
        // missing one; equal contents put the mismatch at the end.
        Bytes expected(config.flashBytes, 0xFF);
        std::copy(pattern.begin() + c.first, pattern.begin() + c.last + 1, expected.begin() + c.first);
        const auto differ = std::mismatch(expected.begin(), expected.end(), target.flash().begin());
        EXPECT_EQ(differ.first - expected.begin(), static_cast<std::ptrdiff_t>(expected.size()))
            << "the target's flash differs first at this address";
    }
}

// A retry sends the same frame again and does not move on: after pages 0, 1, 1 the next '!' gets
// the end marker. One retry is enough to change the closing status text.
TEST_F(ExchangeTest, RetryRepeatsThePreviousPage) {
    const Bytes memory = memoryPattern(256);
    host.setFlashFile(HexOfImage(memory, 0, 255));
    feed("S>");
    EXPECT_EQ(feed("!!@"), concat({pageFrame(0, memory, 128), pageFrame(1, memory, 128), pageFrame(1, memory, 128)}));
    EXPECT_EQ(feed("!"), kEnd);
    EXPECT_EQ(host.status, "Successful finished with retrys, Waiting for next target");
    EXPECT_EQ(exchange.Retries, 1);
}

// Three retries are answered plainly. The fourth still repeats the page but then ends the phase
// with the end marker and 300 dashes, each part a write of its own.
TEST_F(ExchangeTest, FourthRetryAbortsWithFiller) {
    const Bytes memory = memoryPattern(256);
    host.setFlashFile(HexOfImage(memory, 0, 255));
    feed("S>!");
    const Bytes page0 = pageFrame(0, memory, 128);
    EXPECT_EQ(feed("@@@"), concat({page0, page0, page0}));
    EXPECT_EQ(host.status, "Programming flash.... please wait");
    host.writes.clear();
    const Bytes sent = feed("@");
    EXPECT_EQ(sent, concat({page0, kEnd, Bytes(300, '-')}));
    EXPECT_EQ(host.writes, (std::vector<std::size_t>{131, 2, 300}));
    EXPECT_EQ(host.log.back(), "Flash Fail");
    EXPECT_EQ(host.status, "Errors occured aborted...");
    EXPECT_EQ(feed("!@!"), Bytes{});
    // A new '>' starts afresh with the retry count cleared.
    EXPECT_EQ(feed(">!"), concat({Bytes{'<'}, page0}));
    EXPECT_EQ(exchange.Retries, 0);
}

// A '@' with nothing sent yet counts as a first request. The '!' after it must go on to the second
// frame, or the target would get the first one twice. In the EEPROM part the array {1, 2, 3} is
// loaded from address 1 to 2, so the frames carry values 2 and 3.
TEST_F(ExchangeTest, RetryBeforeTheFirstFrameSendsTheFirstFrame) {
    const Bytes memory = memoryPattern(256);
    host.setFlashFile(HexOfImage(memory, 0, 255));
    feed("S>");
    EXPECT_EQ(feed("@"), pageFrame(0, memory, 128));
    EXPECT_EQ(feed("!"), pageFrame(1, memory, 128));
    EXPECT_EQ(feed("!"), kEnd);

    host.setEepromFile(HexOfImage(Bytes{1, 2, 3}, 1, 2));
    feed(")");
    EXPECT_EQ(feed("@"), eepromFrame(1, 2));
    EXPECT_EQ(feed("!"), eepromFrame(2, 3));
    EXPECT_EQ(feed("!"), kEnd);
}

TEST_F(ExchangeTest, FlashFileWithoutDataEndsAtTheFirstRequest) {
    host.setFlashFile(":00000001FF\n");
    feed("S>");
    host.tick += 7;
    EXPECT_EQ(feed("!"), kEnd);
    EXPECT_EQ(host.log.back(), "Flash Prog Done in : 7 ms");
}

// The announced flash less the boot section is the room for the image; one byte more
// is refused before the first page, with both sizes named.
TEST_F(ExchangeTest, ImageLargerThanTheTargetIsRefusedBeforeTheFirstPage) {
    struct SizeCase {
        const char* letters;       // what the target announced
        std::uint32_t imageBytes;  // data from address 0
        std::uint32_t room;        // 0: accepted
    };
    // Boot sizes are in words of two bytes: 'm' with 'd' leaves 16384 - 1024 * 2 = 14336 bytes,
    // and 'g' with 'a' leaves 1024 - 128 * 2 = 768.
    const SizeCase cases[] = {
        {"Smd", 14336, 0},      // 16 KiB less 1024 words: fits exactly
        {"Smd", 14337, 14336},  // one byte over
        {"Sm", 16384, 0},       // no boot size said: the whole flash
        {"Sm", 16385, 16384},
        {"Qga", 800, 768},      // 1 KiB less 128 words
        {"S", 100000, 0},       // no flash size said: nothing to check against
        {"Sqf", 131072, 0},     // 256 KiB less 8 KiB: the largest image fits
    };
    const Bytes memory = memoryPattern(131072);
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(c.letters) + " " + std::to_string(c.imageBytes));
        // A new exchange has heard no sizes yet, which the cases without a boot or flash size
        // letter depend on.
        BootloaderExchange fresh{host, host.flash, host.eeprom};
        host.setFlashFile(HexOfImage(memory, 0, c.imageBytes - 1));
        for (char letter : std::string(c.letters) + ">") fresh.handleByte(static_cast<std::uint8_t>(letter));
        host.take();
        host.writes.clear();
        fresh.handleByte('!');
        if (c.room == 0) {
            EXPECT_EQ(host.take(), pageFrame(0, memory, fresh.PageBytes));
            EXPECT_EQ(host.status, "Programming flash.... please wait");
            continue;
        }
        const std::string text = "Flash image too large: " + std::to_string(c.imageBytes) + " Bytes, target flash " +
                                 std::to_string(c.room) + " Bytes";
        // The end marker comes first, then the same filler as after too many retries. The status
        // keeps the text with both sizes instead of the general abort text.
        EXPECT_EQ(host.take(), concat({kEnd, Bytes(300, '-')}));
        EXPECT_EQ(host.writes, (std::vector<std::size_t>{2, 300}));
        EXPECT_EQ(std::vector<std::string>(host.log.end() - 2, host.log.end()),
                  (std::vector<std::string>{text, "Flash Fail"}));
        EXPECT_EQ(host.status, text);
        fresh.handleByte('!');
        fresh.handleByte('@');
        EXPECT_EQ(host.take(), Bytes{});
    }
}

TEST_F(ExchangeTest, LostLinkEndsARunningPhaseAsFailed) {
    host.setFlashFile(HexOfImage(memoryPattern(256), 0, 255));
    exchange.linkLost();  // no phase yet: nothing to say
    EXPECT_TRUE(host.log.empty());
    feed("S>!");
    exchange.linkLost();
    EXPECT_EQ(host.log.back(), "Flash Fail");
    EXPECT_EQ(host.status, "Errors occured aborted...");
    EXPECT_EQ(exchange.PhaseDone, 1);
    EXPECT_EQ(feed("!"), Bytes{});

    host.setEepromFile(DataRecord(0x10, {1}) + "\n" + EndRecord() + "\n");
    feed(")!");
    exchange.linkLost();
    EXPECT_EQ(host.log.back(), "Flash Fail");
    EXPECT_EQ(host.status, "Errors occured aborted...");
    // A phase that has ended stays as it ended.
    feed(")!!");
    // The file holds one byte: the first '!' sent it and the second got the end marker, so this is
    // the status of a finished phase.
    const std::string done = host.status;
    exchange.linkLost();
    EXPECT_EQ(host.status, done);
}

TEST_F(ExchangeTest, MissingFlashFileAnswersNoPages) {
    host.flashPath = "/nonexistent/flash.hex";
    EXPECT_EQ(feed("S>"), Bytes{'<'});
    EXPECT_EQ(host.status, "No Flash File... Open file first!");
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(feed("!!@@@@!"), Bytes{});
}

// A file cut short would program half a firmware: no frame goes out, and the status
// says what is wrong with the file rather than asking for one.
TEST_F(ExchangeTest, FilesWithoutEndRecordAnswerNothingAndSaySo) {
    const std::string image = HexOfImage(memoryPattern(256), 0, 255);
    // The last colon opens the end record, so cutting there leaves just the 16 data records of 16
    // bytes, 256 in all.
    const std::string cut = image.substr(0, image.rfind(':'));
    host.setFlashFile(cut);
    host.setEepromFile(cut);
    EXPECT_EQ(feed("S>"), Bytes{'<'});
    EXPECT_EQ(host.status, "Flash File Incomplete... No End Record!");
    EXPECT_EQ(host.log.back(), "No End Record in Flash Hex File After Line " + std::to_string(256 / 16));
    EXPECT_EQ(feed("!!@@@@!"), Bytes{});
    EXPECT_EQ(feed(")!@!"), Bytes{});
    EXPECT_EQ(host.status, "EEprom File Incomplete... No End Record!");
    EXPECT_EQ(host.log.back(), "No End Record in EEprom Hex File After Line " + std::to_string(256 / 16));
}

// With the box off, '>' neither clears the log nor loads a file nor gets an answer. The size
// letter before it still takes effect, as the label shows.
TEST_F(ExchangeTest, BootResetOffIgnoresAnnouncement) {
    host.setFlashFile(HexOfImage(memoryPattern(16), 0, 15));
    host.bootReset = false;
    host.log = {"kept"};
    EXPECT_EQ(feed("S>!!@"), Bytes{});
    EXPECT_EQ(host.log, std::vector<std::string>{"kept"});
    EXPECT_EQ(host.flashLoads, 0);
    EXPECT_EQ(host.labels[ValueLabel::PageSize], "128 Bytes");
}

// No size letter has come, so a page holds no bytes: the frame shrinks to the page number and a
// zero checksum, 2 + 0 + 1 bytes, and the number still counts up.
TEST_F(ExchangeTest, PageSizeZeroSendsNumberAndZeroChecksum) {
    host.setFlashFile(HexOfImage(memoryPattern(16), 0, 15));
    feed(">");
    EXPECT_EQ(feed("!"), (Bytes{0, 0, 0}));
    EXPECT_EQ(feed("!"), (Bytes{0, 1, 0}));
}

// Unlike '>', the ')' itself gets no answer. Each frame carries one byte with its address, and the
// jump from 0x10 to 0x20 skips what the file did not supply. The loader's 17 bytes are the span
// 0x20 - 0x10 + 1, not the two bytes stored. Progress shows the address out of the announced 512.
TEST_F(ExchangeTest, EepromPhaseSendsOnlyPresentBytes) {
    host.setEepromFile(DataRecord(0x10, {0xC5}) + "\n" + DataRecord(0x20, {0x3B}) + "\n" + EndRecord() + "\n");
    feed("1");
    host.tick = 5000;
    EXPECT_EQ(feed(")"), Bytes{});
    EXPECT_EQ(host.status, "Programming eeprom.... please wait");
    EXPECT_EQ(feed("!"), (Bytes{0x00, 0x10, 0xC5, 0xD5}));
    EXPECT_EQ(host.writes, std::vector<std::size_t>{4});
    EXPECT_EQ(host.progressMax, 512u);
    EXPECT_EQ(host.progressPos, 16u);
    EXPECT_EQ(feed("@"), (Bytes{0x00, 0x10, 0xC5, 0xD5}));
    EXPECT_EQ(feed("!"), eepromFrame(0x20, 0x3B));
    host.tick = 5042;
    EXPECT_EQ(feed("!"), kEnd);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Open EEprom Hex File", "EEprom Hex File OK 17 Bytes",
                                                  "Sending Byte #16", "Sending Byte #16", "Sending Byte #32",
                                                  "EEprom Prog Done in : 42 ms"}));
    EXPECT_EQ(host.status, "Successful finished with retrys, Waiting for next target");
    EXPECT_EQ(feed("!@"), Bytes{});
}

TEST_F(ExchangeTest, EepromFileWithoutDataEndsAtTheFirstRequest) {
    host.setEepromFile(":00000001FF\n");
    feed(")");
    EXPECT_EQ(feed("!"), kEnd);
    EXPECT_EQ(host.log.back().rfind("EEprom Prog Done in : ", 0), 0u);
}

// With the box off each '!' gets the end marker, again and again, and '@' gets nothing. No file is
// read, and status and log stay as they were.
TEST_F(ExchangeTest, EepromSwitchedOffAnswersEveryRequestWithTheEndMarker) {
    host.eepromProg = false;
    host.status = "before";
    host.log = {"before"};
    EXPECT_EQ(feed(")!"), kEnd);
    EXPECT_EQ(feed("@"), Bytes{});
    EXPECT_EQ(feed("!"), kEnd);
    EXPECT_EQ(host.status, "before");
    EXPECT_EQ(host.log, std::vector<std::string>{"before"});
    EXPECT_EQ(host.eepromLoads, 0);
    // A later ')' with a missing file keeps the skip answer.
    host.eepromProg = true;
    host.eepromPath = "/nonexistent.eep";
    feed(")");
    EXPECT_EQ(host.status, "No EEprom File... Open file first!");
    EXPECT_EQ(feed("!"), kEnd);
}

// The first byte holds the boxes, the second its complement. BLB01 is bit 2 and BLB12 bit 5: 0x04
// + 0x20 = 0x24, and 0xFF - 0x24 = 0xDB. No phase has to be open.
TEST_F(ExchangeTest, LockBitsInAnyState) {
    host.boxes.BLB01 = true;
    host.boxes.BLB12 = true;
    EXPECT_EQ(feed("%"), (Bytes{0x24, 0xDB}));
    EXPECT_EQ(host.writes, std::vector<std::size_t>{2});
    EXPECT_EQ(host.log.back(), "Sending LockBits");
    host.boxes = {true, true, true, true};
    EXPECT_EQ(feed("%"), (Bytes{0x3C, 0xC3}));
    host.boxes = {};
    EXPECT_EQ(feed("%"), (Bytes{0x00, 0xFF}));
}

TEST_F(ExchangeTest, DescriptionLetters) {
    struct Letter {
        char letter;
        ValueLabel label;
        const char* text;
    };
    const Letter letters[] = {
        {'A', ValueLabel::Device, "Mega 8"},       {'D', ValueLabel::Device, "Mega 128"},
        {'H', ValueLabel::Device, "Mega8515"},     {'N', ValueLabel::Device, "Mega168"},
        {'O', ValueLabel::Device, "tiny2313"},     {'P', ValueLabel::Device, "tiny13"},
        {'Q', ValueLabel::PageSize, "32 Bytes"},   {'U', ValueLabel::PageSize, "512 Bytes"},
        {'a', ValueLabel::BootSize, "128 Words"},  {'f', ValueLabel::BootSize, "4096 Words"},
        {'g', ValueLabel::FlashSize, "1k Bytes"},  {'i', ValueLabel::FlashSize, "4k Bytes"},
        {'l', ValueLabel::FlashSize, "8k Bytes"},  {'q', ValueLabel::FlashSize, "256k Bytes"},
        {'.', ValueLabel::EEpromSize, "64 Bytes"}, {'4', ValueLabel::EEpromSize, "4k Bytes"},
    };
    for (const Letter& l : letters) {
        host.labels.clear();
        EXPECT_EQ(feed(std::string(1, l.letter)), Bytes{});
        EXPECT_EQ(host.labels, (std::map<ValueLabel, std::string>{{l.label, l.text}})) << l.letter;
    }
    // The last size letter of each kind wins: 'U' came after 'Q', and '4' after '.'.
    EXPECT_EQ(exchange.PageBytes, 512u);
    EXPECT_EQ(exchange.EepromBytes, 4096u);
    host.labels.clear();
    feed("jkZz~\x01");
    EXPECT_TRUE(host.labels.empty());
    feed("T.");
    EXPECT_EQ(exchange.PageBytes, 256u);
    EXPECT_EQ(exchange.EepromBytes, 64u);
}

// The maximum is the announced EEPROM size, 64 for '.', and the position is the address of the
// byte just sent.
TEST_F(ExchangeTest, EepromProgressRunsToTheSizeLetter) {
    host.setEepromFile(DataRecord(0x30, {1}) + "\n" + EndRecord() + "\n");
    feed(".)!");
    EXPECT_EQ(host.progressMax, 64u);
    EXPECT_EQ(host.progressPos, 0x30u);
}

// Any byte sequence, in any state, must be answered from inside the images only.
TEST_F(ExchangeTest, RandomTrafficStaysInsideTheImages) {
    Bytes memory(0x2000);
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
    host.setFlashFile(HexOfImage(memory, 0, 0x1FFF));
    host.setEepromFile(HexOfImage(memory, 0, kEepromImageBytes - 1));
    const std::string alphabet = "><)!!!!!@@%QRSTU.4jA\xff";
    // The fixed seed gives the same sequence in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        host.eepromProg = rng() % 4 != 0;
        exchange.handleByte(static_cast<std::uint8_t>(alphabet[rng() % alphabet.size()]));
        host.sent.clear();
        if (host.log.size() > 1000) host.log.clear();
    }
    SUCCEED();
}
