/*
 * Pins the container format and the failure behaviour of Tlzrw1 through the in-memory helpers,
 * caller-owned streams and files. Expected containers are built from a hand-made header plus a
 * direct TLZH run, or compared by length and CRC-32, so a change of stored bytes shows up even
 * when a round trip still works. Failures are provoked by doctored containers and by a memory
 * stream with switchable faults, then compared by exact message through errorOf, so rewording an
 * error breaks tests here.
 */
#include "analyser/compress/lzh.h"
#include "analyser/compress/lzrw1.h"
#include "analyser/compress/tests/test_data.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

using namespace compressor;
using namespace compressor::test;
namespace fs = std::filesystem;

namespace {

// Takes four magic characters without the terminator, then the size with its low byte first, so
// 32768 becomes 00 80 00 00.
Bytes header(const char* magic, uint32_t size) {
    Bytes h(magic, magic + 4);
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(size >> (8 * i)));
    return h;
}

// Gives the body expected after a "!HZL" header, coded without the container class. The reader
// hands out one byte per call and reports the end with a count of 0; the writer reports all n
// bytes as taken.
Bytes lzhStream(const Bytes& in) {
    size_t pos = 0;
    Bytes out;
    TLZH().Encode(
        [&](uint8_t* b, uint16_t, uint16_t& n) {
            n = pos < in.size() ? 1 : 0;
            if (n) *b = in[pos++];
        },
        [&](const uint8_t* b, uint16_t n, uint16_t& done) {
            out.insert(out.end(), b, b + n);
            done = n;
        });
    return out;
}

// Runs `f` and returns the text of the compressor error it throws ("" when none).
std::string errorOf(const std::function<void()>& f) {
    // The handler for damage stands first so that the more general one cannot take the error and
    // lose the prefix. An exception of another type passes through and fails the test.
    try {
        f();
    } catch (const ELzrw1Damaged& e) {
        return std::string("damaged: ") + e.what();
    } catch (const CompressError& e) {
        return e.what();
    }
    return "";
}

const std::string kDamaged = "damaged: Lzrw1 decompression : input stream is damaged !";
const std::string kMismatchLzh = "Lzrw1 (LZH decompression) : Original and compressed sizes do not match !";
const std::string kMismatchLzrw =
    "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !";
const std::string kReadError = "Lzrw1 : Error reading from input stream !";
const std::string kNoHeader = "Lzrw1 decompression : input stream contains no valid header !";

// A calibration-like record: magic, flags, two tables of small signed corrections.
Bytes calibrationRecord() {
    Bytes r(4008, 0);
    const uint8_t magic[] = {0xE8, 0x2A, 0xCB, 0x01};
    std::copy(magic, magic + 4, r.begin());
    r[4] = 1;
    r[5] = 1;
    // k counts from 1, so the first table fills bytes 8..2007 and the second 2008..4007, the end
    // of the record; bytes 6 and 7 stay zero.
    for (int k = 1; k <= 1000; ++k) {
        // Ranges from 5 to 44: k = 1 gives 344 - 307 = 37.
        const int16_t ref = static_cast<int16_t>(344 - (300 + (k * 7) % 40));
        // Ranges from -245 to -156 in two's complement: k = 1 gives 344 - 513 = -169, bytes 57 FF.
        const int16_t tra = static_cast<int16_t>(344 - (500 + (k * 13) % 90));
        r[6 + 2 * k] = static_cast<uint8_t>(ref);
        r[7 + 2 * k] = static_cast<uint8_t>(ref >> 8);
        r[2006 + 2 * k] = static_cast<uint8_t>(tra);
        r[2007 + 2 * k] = static_cast<uint8_t>(tra >> 8);
    }
    return r;
}

}  // namespace

TEST(Lzrw1Container, WorkedExamples) {
    // Empty input, Fast: header, then the empty piece.
    const Bytes empty = compressBytes({}, TCompressMode::Fast);
    // The empty piece is a length of 1 followed by a stored flag without data, which decodes to
    // nothing.
    EXPECT_EQ(empty, header("WRZL", 0) + Bytes({0x01, 0x00, 0x80}));
    EXPECT_EQ(decompressBytes(empty), Bytes{});

    // Exactly one piece of input: a full piece, then the empty piece.
    const Bytes zeros(32768, 0);
    // Eight runs of 4095 cover 32760 zeros; the remaining 8 are too few for a run and become a
    // literal and a copy of 7 at offset 1. The block takes 3 + 32 + 1 + 2 = 38 bytes, the
    // container 8 + 2 + 38 + 3 = 51.
    const Bytes full = compressBytes(zeros, TCompressMode::Fast);
    ASSERT_GT(full.size(), 11u);
    EXPECT_EQ(Bytes(full.begin(), full.begin() + 8), header("WRZL", 32768));
    const size_t firstLength = full[8] | (full[9] << 8);
    EXPECT_EQ(full.size(), 8 + 2 + firstLength + 3);
    EXPECT_EQ(Bytes(full.end() - 3, full.end()), (Bytes{0x01, 0x00, 0x80}));

    // The sweep record and the calibration record: "!HZL", the size, the LZH stream.
    const Bytes sweep = lcgBytes(8040, 21);
    const Bytes sweepFile = compressBytes(sweep);
    EXPECT_EQ(sweepFile, header("!HZL", 8040) + lzhStream(sweep));
    EXPECT_EQ(Bytes(sweepFile.begin() + 4, sweepFile.begin() + 8), (Bytes{0x68, 0x1F, 0x00, 0x00}));
    const Bytes cal = calibrationRecord();
    const Bytes calFile = compressBytes(cal);
    EXPECT_EQ(calFile, header("!HZL", 4008) + lzhStream(cal));
    EXPECT_EQ(decompressBytes(calFile), cal);
}

// Lengths and CRC-32s of Fast containers from an independent implementation: the
// choice of matches (hash, candidate distance, run test) is part of the format.
TEST(Lzrw1Container, FastContainersMatchReference) {
    struct Case {
        uint32_t seed;
        size_t length;
        uint32_t crc;
    };
    // The inputs hold 63473, 90419 and 117365 bytes, thus 2, 3 and 4 pieces, and each mixes text,
    // noise and a stretch of 500 to 2500 equal bytes, so that copies, literals and runs all occur.
    for (const Case& c :
         {Case{1, 21036, 0x73c2073cu}, Case{3, 33731, 0x440436e0u}, Case{5, 46519, 0x14a22d34u}}) {
        const Bytes data = lcgText(30000 + c.seed * 9973, c.seed) + lcgBytes(c.seed * 3000, c.seed) +
                           Bytes(c.seed * 500, 5) + lcgText(20000, c.seed + 100);
        const Bytes packed = compressBytes(data, TCompressMode::Fast);
        EXPECT_EQ(packed.size(), c.length) << c.seed;
        EXPECT_EQ(crc32(0, packed.data(), static_cast<uInt>(packed.size())), c.crc) << c.seed;
    }
}

TEST(Lzrw1Container, IncompressiblePiecesAreStored) {
    // Noise offers hardly any copies, and literals cost two control bytes per sixteen, so the
    // coded form outgrows the input and storing wins, at one flag byte per piece.
    const Bytes noise = lcgBytes(2 * 32768 + 100, 5);
    const Bytes c = compressBytes(noise, TCompressMode::Fast);
    // Two stored full pieces (2 + 32769 each) and a stored piece of 100.
    ASSERT_EQ(c.size(), 8u + 2 * (2 + 32769) + 2 + 101);
    // The length 32769 is 0x8001, written low byte first as 01 80; the next byte is the flag of a
    // stored block.
    EXPECT_EQ(c[8], 0x01);
    EXPECT_EQ(c[9], 0x80);
    EXPECT_EQ(c[10], 0x80);
    EXPECT_EQ(decompressBytes(c), noise);
}

TEST(Lzrw1Container, RoundTrips) {
    struct Case {
        const char* name;
        Bytes data;
    };
    // Sizes sit on both sides of a piece boundary (32767, 32768, 32769) and of the 98304 bytes
    // from which Auto samples the input instead of settling for Good.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"run", Bytes(50000, 0x33)},
        {"text", lcgText(60000, 2)},
        {"random", lcgBytes(40000, 3)},
        {"32767", lcgText(32767, 4)},
        {"32768", lcgText(32768, 5)},
        {"32769", lcgText(32769, 6)},
        {"98303", lcgText(98303, 7)},
        {"98304", lcgText(98304, 8)},
        {"random 98304", lcgBytes(98304, 9)},
    };
    for (const auto& c : cases) {
        for (TCompressMode mode : {TCompressMode::Good, TCompressMode::Fast, TCompressMode::Auto}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(mode)));
            // Decompression is told no mode, so it has to pick the decoder from the magic.
            const Bytes packed = compressBytes(c.data, mode);
            ASSERT_GE(packed.size(), 8u);
            EXPECT_EQ(decompressBytes(packed), c.data);
        }
    }
}

TEST(Lzrw1Container, AdviseThresholds) {
    MemoryStream in;
    Tlzrw1 lz;
    lz.UseStream = true;
    lz.InputStream = &in;
    // Replaces the stream's contents in place, so the pointer held by lz stays valid. The mode is
    // set back to Auto each time because a small input turns it into Good. Starting at 77 shows
    // that a position other than 0 is restored.
    auto advise = [&](const Bytes& data, int threshold) {
        in = MemoryStream(data);
        in.seek(77, ByteStream::Origin::Beginning);
        lz.Threshold = threshold;
        lz.CompressMode = TCompressMode::Auto;
        const TCompressMode m = lz.Advise();
        EXPECT_EQ(in.position(), 77);  // put back where it was
        return m;
    };

    // One byte below the limit the size alone decides: even zeros, which shrink to almost nothing,
    // get Good.
    EXPECT_EQ(advise(Bytes(98303, 0), 40), TCompressMode::Good);
    EXPECT_EQ(lz.Caption, "Lzrw1 recommends GOOD compression :  small file !!");
    EXPECT_EQ(lz.CompressMode, TCompressMode::Good);

    // Each 32768-byte sample of zeros codes to 38 bytes, and 76 of 65536 prints as 0%.
    EXPECT_EQ(advise(Bytes(98304, 0), 40), TCompressMode::Fast);
    EXPECT_EQ(lz.Caption, "Lzrw1 recommends FAST compression : 0%.");
    EXPECT_EQ(lz.CompressMode, TCompressMode::Auto);  // only a small input changes it

    EXPECT_EQ(advise(lcgBytes(200000, 1), 40), TCompressMode::Good);
    EXPECT_EQ(lz.Caption, "Lzrw1 recommends GOOD compression : 100%.");

    // The samples of 98304 bytes are at 32768 and 65536: what lies before is not read.
    const Bytes noiseThenZeros = lcgBytes(32768, 2) + Bytes(65536, 0);
    // The sample at 32768 is all zeros, the one at 65536 all noise: 38 + 32769 = 32807 of 65536 is
    // 50%, which is not below 40.
    const Bytes zerosThenNoise = Bytes(65536, 0) + lcgBytes(32768, 2);
    EXPECT_EQ(advise(noiseThenZeros, 40), TCompressMode::Fast);
    EXPECT_EQ(advise(zerosThenNoise, 40), TCompressMode::Good);
    EXPECT_EQ(lz.Caption, "Lzrw1 recommends GOOD compression : 50%.");

    // On both sides of the threshold for a text that codes to p percent.
    const Bytes text = lcgText(300000, 3);
    advise(text, 40);
    const std::string caption = lz.Caption;
    const auto colon = caption.rfind(": ");
    const int p = std::stoi(caption.substr(colon + 2));
    ASSERT_GT(p, 2);
    ASSERT_LT(p, 98);
    // Fast needs a share strictly below the threshold, so a threshold equal to the printed figure
    // still gives Good; the margin of 2 keeps rounding of that figure out of the next check.
    EXPECT_EQ(advise(text, p), TCompressMode::Good);
    EXPECT_EQ(advise(text, p + 2), TCompressMode::Fast);

    // Auto: Compress follows Advise.
    MemoryStream out;
    in = MemoryStream(Bytes(200000, 7));
    lz.OutputStream = &out;
    lz.CompressMode = TCompressMode::Auto;
    lz.Threshold = 40;
    lz.Compress();
    EXPECT_EQ(Bytes(out.bytes().begin(), out.bytes().begin() + 4), (Bytes{'W', 'R', 'Z', 'L'}));
}

TEST(Lzrw1Container, DamagedHeadersAndBodies) {
    const Bytes record = lcgText(3000, 12);
    const Bytes good = compressBytes(record);
    const Bytes fast = compressBytes(record, TCompressMode::Fast);
    auto withSize = [](Bytes c, uint32_t size) {
        for (int i = 0; i < 4; ++i) c[4 + i] = static_cast<uint8_t>(size >> (8 * i));
        return c;
    };
    auto cut = [](const Bytes& c, size_t n) { return Bytes(c.begin(), c.begin() + n); };
    Bytes badLength = fast;
    badLength[8] = 0x02;
    badLength[9] = 0x80;  // 32770
    // Control word 0x8000 marks the only item as a copy, and 00 12 means offset 1, length 5. With
    // no output yet, offset 1 reaches before the start of the block.
    Bytes badBlock = header("WRZL", 5) + Bytes({0x05, 0x00, 0x40, 0x80, 0x00, 0x00, 0x12});
    Bytes overlong = header("WRZL", 10) + Bytes({0x01, 0x80});  // 32769 stored bytes announced...
    overlong.resize(overlong.size() + 32769, 0x55);
    // Index 10 comes after the header and the length word, so this sets the stored flag; the block
    // then decodes to 32768 bytes against a stated size of 10.
    overlong[10] = 0x80;

    struct Case {
        const char* name;
        Bytes container;
        std::string error;
    };
    // The text shows which check refuses the container: a read error for a cut header or piece,
    // damage for impossible values or a short LZH body, a mismatch for a body that decodes to
    // another size. 0xFFFFFFF0 is -16 as a signed size.
    const std::vector<Case> cases = {
        {"empty file", {}, kReadError},
        {"foreign magic", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0}, kNoHeader},
        {"text file", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, kNoHeader},
        {"header cut in the size", cut(good, 6), kReadError},
        {"negative size", withSize(good, 0xFFFFFFF0u), kDamaged},
        {"size above the cap", withSize(good, Tlzrw1::kMaxOriginalSize + 1u), kDamaged},
        {"huge size, short body", withSize(good, 0x7FFFFFFFu), kDamaged},
        {"LZH body cut", cut(good, good.size() - 1), kDamaged},
        {"LZH size larger than body", withSize(good, 3500), kDamaged},
        {"LZH size smaller than body", withSize(good, 2999), kMismatchLzh},
        {"LZRW block length above 32769", badLength, kDamaged},
        {"LZRW damaged block", badBlock, kDamaged},
        {"LZRW piece cut", cut(fast, fast.size() - 1), kReadError},
        {"LZRW size larger", withSize(fast, 3001), kMismatchLzrw},
        {"LZRW size smaller", withSize(fast, 2999), kMismatchLzrw},
        {"LZRW output past the size", overlong, kMismatchLzrw},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { decompressBytes(c.container); }), c.error) << c.name;
    }
    // Nothing beyond the stated size reaches the output, even when the body holds more:
    // also when the surplus would fill a whole output piece (32768 bytes) first.
    const Bytes longRun = withSize(compressBytes(Bytes(40000, 'x')), 32767);
    // Uses the stream form because the caller's stream keeps its partial result after a throw, so
    // the amount written can be measured.
    for (const Bytes& c : {overlong, withSize(good, 2999), longRun}) {
        // Three bytes are enough, as the sizes here are 10, 2999 and 32767.
        const int64_t stated = c[4] | c[5] << 8 | c[6] << 16;
        MemoryStream in(c), out;
        Tlzrw1 lz;
        lz.UseStream = true;
        lz.InputStream = &in;
        lz.OutputStream = &out;
        EXPECT_THROW(lz.Decompress(), ELzrw1Exception);
        EXPECT_LE(out.size(), stated);
    }
    EXPECT_EQ(errorOf([&] { decompressBytes(longRun); }), kMismatchLzh);
}

TEST(Lzrw1Container, EveryTruncationIsAnError) {
    const Bytes record = lcgText(700, 13) + Bytes(100, 0) + lcgBytes(50, 1);
    for (TCompressMode mode : {TCompressMode::Good, TCompressMode::Fast}) {
        const Bytes c = compressBytes(record, mode);
        // Runs from the empty container to one byte short, so cuts fall in the magic, the size and
        // the body of both kinds. A size mismatch would not do: a short container must be noticed
        // as short.
        for (size_t n = 0; n < c.size(); ++n) {
            const std::string e = errorOf([&] { decompressBytes(Bytes(c.begin(), c.begin() + n)); });
            EXPECT_TRUE(e == kReadError || e == kDamaged) << n << ": " << e;
        }
    }
}

TEST(Lzrw1Container, BitFlipsNeverPassAsAnotherSize) {
    const Bytes record = lcgText(400, 14) + lcgBytes(40, 2);
    for (TCompressMode mode : {TCompressMode::Good, TCompressMode::Fast}) {
        const Bytes c = compressBytes(record, mode);
        // Flips each bit in turn, in magic, size and body alike. A refusal passes, and so does
        // different content of the stated length; an exception of another type is not caught and
        // fails the test.
        for (size_t bit = 0; bit < c.size() * 8; ++bit) {
            Bytes flipped = c;
            flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            try {
                const Bytes out = decompressBytes(flipped);
                // Without a checksum a flip can go unseen, but never as a wrong length.
                const uint32_t stated =
                    flipped[4] | flipped[5] << 8 | flipped[6] << 16 | uint32_t(flipped[7]) << 24;
                EXPECT_EQ(out.size(), stated) << bit;
            } catch (const CompressError&) {}
        }
    }
}

namespace {

// A memory stream whose operations can be made to fail.
class FaultyStream : public ByteStream {
public:
    explicit FaultyStream(Bytes data = {}) : m_inner(data) {}
    int64_t read(uint8_t* b, int64_t n) override {
        // Counts the bytes asked for, not those left: with a limit of 40000, a read of 32768 bytes
        // at 0 passes and the same read at 32768 fails as a whole, since 65536 exceeds it. The
        // position comes from m_inner, so failSeek does not interfere.
        if (failReadAfter >= 0 && m_inner.position() + n > failReadAfter) return -1;
        return m_inner.read(b, n);
    }
    int64_t write(const uint8_t* b, int64_t n) override {
        // Goes by the stream's size, not its position, so the limit is on the total output.
        if (failWriteAfter >= 0 && m_inner.size() + n > failWriteAfter) return -1;
        return m_inner.write(b, n);
    }
    int64_t seek(int64_t offset, Origin origin) override {
        return failSeek ? -1 : m_inner.seek(offset, origin);
    }
    // A failure takes precedence over a stated size, and that over the real one. A false size lets
    // the 64 MB limit be tested without so much data.
    int64_t size() override { return failSize ? -1 : statedSize >= 0 ? statedSize : m_inner.size(); }

    // For both limits -1 means off, while 0 already fails the first transfer of a byte or more.
    int64_t failReadAfter = -1;
    int64_t failWriteAfter = -1;
    bool failSeek = false;
    bool failSize = false;
    int64_t statedSize = -1;

private:
    MemoryStream m_inner;
};

using testsupport::TempDir;

void writeFile(const std::string& path, const Bytes& data) {
    // The temporary stream is closed at the end of the statement, so the data is in the file when
    // the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Lzrw1Container, StreamFailuresReachTheCaller) {
    const Bytes data = lcgText(100000, 31);
    struct Case {
        const char* name;
        TCompressMode mode;
        std::function<void(FaultyStream& in, FaultyStream& out)> fault;
        std::string error;
    };
    // Each case switches on one fault, so the text must name that step; the suffix of a read error
    // also tells which coder was running. A limit of 40000 lies in the second 32768-byte piece, so
    // the Fast read fails after one good piece.
    const std::vector<Case> cases = {
        {"size unknown", TCompressMode::Good, [](auto& in, auto&) { in.failSize = true; },
         "Lzrw1 compression : Failed to obtain the size of the input stream !"},
        {"input beyond the largest size", TCompressMode::Good,
         [](auto& in, auto&) { in.statedSize = Tlzrw1::kMaxOriginalSize + 1LL; },
         "Lzrw1 compression : the input stream is larger than 64 MB !"},
        {"input position unknown", TCompressMode::Good, [](auto& in, auto&) { in.failSeek = true; },
         "Lzrw1 (de)compression : Failed to initialize input stream !"},
        {"output position unknown", TCompressMode::Good, [](auto&, auto& out) { out.failSeek = true; },
         "Lzrw1 (de)compression : Failed to initialize output stream !"},
        {"header write", TCompressMode::Good, [](auto&, auto& out) { out.failWriteAfter = 2; },
         "Lzrw1 : Error writing to output stream !"},
        {"LZH body write", TCompressMode::Good, [](auto&, auto& out) { out.failWriteAfter = 1000; },
         "Lzrw1 : Error writing to output stream !"},
        {"LZRW body write", TCompressMode::Fast, [](auto&, auto& out) { out.failWriteAfter = 20000; },
         "Lzrw1 : Error writing to output stream !"},
        {"LZH read", TCompressMode::Good, [](auto& in, auto&) { in.failReadAfter = 40000; },
         "Lzrw1 : Error reading from input stream ! (LZH)"},
        {"LZRW read", TCompressMode::Fast, [](auto& in, auto&) { in.failReadAfter = 40000; },
         "Lzrw1 : Error reading from input stream ! (LZRW1/KH)"},
    };
    for (const auto& c : cases) {
        FaultyStream in(data), out;
        c.fault(in, out);
        Tlzrw1 lz;
        lz.UseStream = true;
        lz.CompressMode = c.mode;
        lz.InputStream = &in;
        lz.OutputStream = &out;
        EXPECT_EQ(errorOf([&] { lz.Compress(); }), c.error) << c.name;
    }

    // Both stream pointers are still null. Compress asks for the size first while Decompress
    // starts by setting up the input, hence the two different texts.
    Tlzrw1 lz;
    lz.UseStream = true;
    EXPECT_EQ(errorOf([&] { lz.Compress(); }),
              "Lzrw1 compression : Failed to obtain the size of the input stream !");
    EXPECT_EQ(errorOf([&] { lz.Decompress(); }),
              "Lzrw1 (de)compression : Failed to initialize input stream !");

    const Bytes packed = compressBytes(data);
    // Limits 0 and 4 fall within the 8 header bytes; 100 falls in the LZH body, where the error
    // names the coder.
    for (int64_t failAt : {0, 4, 100}) {
        FaultyStream in(packed), out;
        in.failReadAfter = failAt;
        lz.InputStream = &in;
        lz.OutputStream = &out;
        EXPECT_EQ(errorOf([&] { lz.Decompress(); }),
                  failAt == 100 ? "Lzrw1 : Error reading from input stream ! (LZH)" : kReadError)
            << failAt;
    }
    FaultyStream in(packed), out;
    out.failWriteAfter = 50000;
    lz.InputStream = &in;
    lz.OutputStream = &out;
    EXPECT_EQ(errorOf([&] { lz.Decompress(); }), "Lzrw1 : Error writing to output stream !");
}

TEST(Lzrw1Container, AdviseFailures) {
    // Must be at least 98304 bytes, or the size alone would settle the advice and the read fault
    // would go unnoticed.
    const Bytes data = Bytes(200000, 1);
    struct Case {
        std::function<void(FaultyStream&)> fault;
        std::string error;
    };
    // The second case, with both faults on, fixes the order: the size is obtained before a failing
    // seek can be reported.
    const std::vector<Case> cases = {
        {[](auto& s) { s.failSize = true; }, "Lzrw1 advise : can not get size of inputstream !"},
        {[](auto& s) { s.failSize = s.failSeek = true; }, "Lzrw1 advise : can not get size of inputstream !"},
        {[](auto& s) { s.failSeek = true; }, "Lzrw1 edvise : can not initialize the input stream!"},
        {[](auto& s) { s.failReadAfter = 0; }, "Lzrw1 advise : input stream read error !"},
    };
    for (const auto& c : cases) {
        FaultyStream in(data);
        c.fault(in);
        Tlzrw1 lz;
        lz.UseStream = true;
        lz.InputStream = &in;
        EXPECT_EQ(errorOf([&] { lz.Advise(); }), c.error);
    }
}

TEST(Lzrw1Container, StreamNotAtItsStart) {
    const Bytes data = lcgText(1000, 32);
    MemoryStream in(data), out;
    in.seek(100, ByteStream::Origin::Beginning);
    Tlzrw1 lz;
    lz.UseStream = true;
    lz.InputStream = &in;
    lz.OutputStream = &out;
    lz.Compress();
    // The header states what the body codes: the 900 bytes from the position on.
    EXPECT_EQ(Bytes(out.bytes().begin() + 4, out.bytes().begin() + 8), (Bytes{0x84, 0x03, 0, 0}));
    // A header stating all 1000 bytes would not match the 900 coded ones, and decoding would
    // throw.
    EXPECT_EQ(decompressBytes(out.bytes()), Bytes(data.begin() + 100, data.end()));
}

TEST(Lzrw1Container, FileForm) {
    TempDir dir;
    const std::string input = dir.file("sweep.raw");
    const std::string packed = dir.file("sweep.dizuVOZ");
    const std::string unpacked = dir.file("sweep.out");
    // At 100000 bytes the input is large enough for Auto to sample it.
    const Bytes data = lcgText(70000, 33) + lcgBytes(30000, 3);
    writeFile(input, data);
    Tlzrw1 lz;
    for (TCompressMode mode : {TCompressMode::Good, TCompressMode::Fast, TCompressMode::Auto}) {
        // One object serves all modes and both directions, and later passes overwrite the files of
        // earlier ones, so replacing an existing output is covered too.
        lz.CompressMode = mode;
        lz.InputFile = input;
        lz.OutputFile = packed;
        const int32_t written = lz.Compress();
        EXPECT_EQ(static_cast<size_t>(written), readFile(packed).size());
        lz.InputFile = packed;
        lz.OutputFile = unpacked;
        EXPECT_EQ(lz.Decompress(), static_cast<int32_t>(data.size()));
        EXPECT_EQ(readFile(unpacked), data);
    }
    EXPECT_EQ(dir.entries().size(), 3u);  // nothing left beside the files

    // A failure leaves an earlier output as it was, and no partial file beside it.
    const Bytes precious{'k', 'e', 'e', 'p'};
    // OutputFile still names this file after the loop, so the failing Decompress calls below all
    // aim at it.
    writeFile(unpacked, precious);
    const std::string foreign = dir.file("foreign.txt");
    writeFile(foreign, Bytes(100, 'z'));
    lz.InputFile = foreign;
    EXPECT_EQ(errorOf([&] { lz.Decompress(); }),
              foreign + " : Lzrw1 decompression : this file has no valid header !");
    Bytes cut = readFile(packed);
    cut.resize(cut.size() / 2);
    const std::string damaged = dir.file("damaged.dizuVOZ");
    // 0x80000000 is negative as a signed 32-bit size, so the container counts as damaged.
    writeFile(damaged, header("!HZL", 0x80000000u) + Bytes(20, 0));
    lz.InputFile = damaged;
    EXPECT_EQ(errorOf([&] { lz.Decompress(); }),
              "damaged: " + damaged + " : Lzrw1 decompression : this file is damaged !");
    writeFile(damaged, cut);
    EXPECT_NE(errorOf([&] { lz.Decompress(); }), "");
    EXPECT_EQ(readFile(unpacked), precious);
    // Three files from the loop plus foreign.txt and the damaged one; a sixth would be a partial
    // output left behind.
    EXPECT_EQ(dir.entries().size(), 5u);

    lz.InputFile = dir.file("missing");
    // With Auto, Compress would consult Advise first, whose error texts differ from those expected
    // here.
    lz.CompressMode = TCompressMode::Good;
    EXPECT_EQ(errorOf([&] { lz.Decompress(); }),
              "Lzrw1 (de)compression : Failed to open input file : " + lz.InputFile);
    // Compress takes the input's size before it opens the input.
    EXPECT_EQ(errorOf([&] { lz.Compress(); }),
              "Lzrw1 compression : Failed to obtain the size of : " + lz.InputFile);
    EXPECT_EQ(errorOf([&] { lz.Advise(); }), "Lzrw1 advise : can not get the size of : " + lz.InputFile);
    lz.InputFile = dir.path();
    EXPECT_EQ(errorOf([&] { lz.Compress(); }),
              "Lzrw1 compression : Failed to obtain the size of : " + lz.InputFile);
    EXPECT_EQ(errorOf([&] { lz.Advise(); }), "Lzrw1 advise : can not get the size of : " + lz.InputFile);
    if (::geteuid() != 0) {  // root opens any file
        lz.InputFile = dir.file("locked");
        writeFile(lz.InputFile, Bytes(10, 1));
        // The size can still be obtained without read permission, so the failure comes at the
        // open. Advise reports it although 10 bytes are far below its sampling limit, so it opens
        // the file before settling for Good.
        fs::permissions(lz.InputFile, fs::perms::none);
        EXPECT_EQ(errorOf([&] { lz.Compress(); }),
                  "Lzrw1 (de)compression : Failed to open input file : " + lz.InputFile);
        EXPECT_EQ(errorOf([&] { lz.Advise(); }), "Lzrw1 advise : can open input file : " + lz.InputFile);
        // Removed so that the count of five entries below still holds.
        fs::remove(lz.InputFile);
    }
    lz.InputFile = input;
    lz.OutputFile = dir.file("no/such/dir/out");
    EXPECT_EQ(errorOf([&] { lz.Compress(); }),
              "Lzrw1 (de)compression : Failed to open output file : " + lz.OutputFile);
    // A read-only output, even for root: refused by either direction, kept byte for byte.
    fs::permissions(unpacked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A POSIX rename needs write permission on the directory, not on the file it replaces, so the
    // replacement alone would not respect a read-only output; the refusal needs its own check.
    lz.OutputFile = unpacked;
    EXPECT_EQ(errorOf([&] { lz.Compress(); }), "Lzrw1 (de)compression : Failed to open output file : " + unpacked);
    lz.InputFile = packed;
    EXPECT_EQ(errorOf([&] { lz.Decompress(); }), "Lzrw1 (de)compression : Failed to open output file : " + unpacked);
    EXPECT_EQ(readFile(unpacked), precious);
    EXPECT_EQ(dir.entries().size(), 5u);
    lz.InputFile = input;

    // Advise reads its samples from the file.
    lz.CompressMode = TCompressMode::Auto;
    // The samples start at 32768 and 65536. The first is all text, the second has only 4464 bytes
    // of text before the noise, which keeps the share above the default threshold of 40.
    EXPECT_EQ(lz.Advise(), TCompressMode::Good);
    EXPECT_EQ(lz.Caption, "Lzrw1 recommends GOOD compression : 64%.");
}
