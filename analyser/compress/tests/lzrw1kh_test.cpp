/*
 * Checks the TLZR block coder against hand-worked blocks, in both directions, and checks that its
 * decoder reports damage. A block starts with a flag byte, 0x80 for stored bytes or 0x40 for
 * items, and the items come in groups of up to sixteen behind a two-byte control word whose set
 * bits mark copies and runs. Input goes through compressBlock and decodeBlock, which size the
 * buffers around the coder's calls. Where the coder would not emit the items a test needs, the
 * block is spelled out as bytes or built with BlockWriter, which keeps the expected output beside
 * it.
 */
#include "analyser/compress/lzrw1kh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using compressor::TLZR;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes compressBlock(TLZR& lzr, const Bytes& in) {
    // A stored block is one byte longer than its input, so the buffer must exceed in.size(); the
    // returned length then trims it.
    Bytes out(in.size() + TLZR::kSlack);
    out.resize(lzr.CompressBlock(in.data(), out.data(), in.size()));
    return out;
}

// Decodes into a buffer of exactly the block size; -1 on damage.
int decodeBlock(TLZR& lzr, const Bytes& block, Bytes& out) {
    out.assign(TLZR::kBlockSize, 0);
    const int n = lzr.DecompressBlock(block.data(), out.data(), block.size());
    // A negative result must not reach the cast, where it would turn into a huge size, so damage
    // leaves the buffer empty.
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return n;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Unsigned arithmetic wraps modulo 2^32, so a seed gives the same sequence on every platform.
uint32_t lcg(uint32_t& state) { return state = state * 1664525u + 1013904223u; }

Bytes randomBytes(size_t n, uint32_t seed) {
    Bytes b(n);
    // Takes the top byte because the low bits of such a generator repeat after short periods.
    for (auto& v : b) v = static_cast<uint8_t>(lcg(seed) >> 24);
    return b;
}

// Writes a compressed block item by item, with the bytes it decodes to.
class BlockWriter {
public:
    BlockWriter& literal(uint8_t v) {
        item(false);
        m_block.push_back(v);
        m_decoded.push_back(v);
        return *this;
    }
    // Takes counts from 16 to 4111. The code then stays within 0x0FFF, so the item's first twelve
    // bits are zero, which read as a copy would be offset 0; that tells a run from a copy. A
    // smaller count would wrap around in the subtraction.
    BlockWriter& run(size_t count, uint8_t v) {
        item(true);
        const size_t code = count - 16;
        m_block.insert(m_block.end(), {0x00, uint8_t(code >> 8), uint8_t(code), v});
        m_decoded.insert(m_decoded.end(), count, v);
        return *this;
    }
    // Offset fills the upper twelve bits and length - 3 the lower four, so offsets go up to 4095
    // and lengths from 3 to 18. Offset 3 with length 12 gives 3 * 16 + 9 = 0x39. The offset must
    // not exceed the bytes decoded so far.
    BlockWriter& copy(size_t offset, size_t length) {
        item(true);
        const size_t code = offset * 16 + length - 3;
        m_block.insert(m_block.end(), {uint8_t(code >> 8), uint8_t(code)});
        // Goes byte by byte because a copy may overlap its own output: offset 1 and length 5 after
        // a single 'x' repeats that 'x' five times.
        for (size_t k = 0; k < length; ++k) m_decoded.push_back(m_decoded[m_decoded.size() - offset]);
        return *this;
    }
    // Runs of the longest count a run item holds (4111, above the coder's 4095), a new
    // byte each, until `size` bytes are decoded.
    BlockWriter& runsUpTo(size_t size) {
        // The last run takes what is left, which must be at least 16 bytes for run() to encode it.
        // For 32668 bytes that is seven runs of 4111 and one of 3891.
        while (m_decoded.size() < size) {
            const size_t count = std::min<size_t>(size - m_decoded.size(), 4111);
            run(count, uint8_t(0x55 + m_items));
        }
        return *this;
    }
    const Bytes& block() const { return m_block; }
    const Bytes& decoded() const { return m_decoded; }

private:
    // Must run before the item's bytes are appended, since a new control word has to precede them.
    // The word is opened only when a seventeenth item arrives, so a block never ends in a control
    // word without an item.
    void item(bool coded) {
        if (m_items == 16) {
            m_control = m_block.size();
            m_block.insert(m_block.end(), {0x00, 0x00});
            m_items = 0;
        }
        // The first item owns the highest bit of the first control byte; item 9, counted from
        // zero, sets 0x40 in the second.
        if (coded) m_block[m_control + m_items / 8] |= uint8_t(0x80 >> (m_items % 8));
        ++m_items;
    }
    Bytes m_block{0x40, 0x00, 0x00};
    Bytes m_decoded;
    // An index rather than a pointer, so it stays valid when m_block reallocates or the writer is
    // copied.
    size_t m_control = 1;
    unsigned m_items = 0;
};

}  // namespace

TEST(Lzrw1khBlock, WorkedExamples) {
    struct Case {
        const char* name;
        Bytes input;
        Bytes block;
    };
    // In the six-byte case, control 0x4000 marks the second item as coded: literal 'x', then
    // 0x0012, offset 1 and length 2 + 3 = 5. The run of 5000 splits at the coder's limit: 0x0FEF +
    // 16 = 4095, then 0x0379 + 16 = 905.
    const std::vector<Case> cases = {
        {"empty", {}, {0x80}},
        {"five bytes stored", text("hello"), {0x80, 'h', 'e', 'l', 'l', 'o'}},
        {"six equal bytes", Bytes(6, 0x78), {0x40, 0x40, 0x00, 0x78, 0x00, 0x12}},
        {"fifteen equal bytes", Bytes(15, 0x78), {0x40, 0x40, 0x00, 0x78, 0x00, 0x1B}},
        {"run of 5000",
         Bytes(5000, 0x78),
         {0x40, 0xC0, 0x00, 0x00, 0x0F, 0xEF, 0x78, 0x00, 0x03, 0x79, 0x78}},
        {"overlapping copy", text("abcabcabcabcabc"), {0x40, 0x10, 0x00, 'a', 'b', 'c', 0x00, 0x39}},
    };
    TLZR lzr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compressBlock(lzr, c.input), c.block);
        Bytes out;
        // Decodes the expected bytes rather than the coder's output, so an error shared by both
        // directions cannot cancel out.
        EXPECT_EQ(decodeBlock(lzr, c.block, out), static_cast<int>(c.input.size()));
        EXPECT_EQ(out, c.input);
    }
}

TEST(Lzrw1khBlock, ShortBlocksAreStored) {
    TLZR lzr;
    for (size_t n = 0; n <= 5; ++n) {
        const Bytes in(n, 0x41);
        Bytes expected(n + 1, 0x41);
        expected[0] = 0x80;
        EXPECT_EQ(compressBlock(lzr, in), expected) << n;
    }
}

TEST(Lzrw1khBlock, GroupsOfSixteenReserveNoExtraControlWord) {
    TLZR lzr;
    Bytes in;
    for (int i = 0; i < 100; ++i) in.insert(in.end(), {'a', 'b', 'c'});
    // 3 literals + 13 copies of 18 bytes = 16 items: flag, one control word, 3 + 26 bytes.
    const Bytes exact(in.begin(), in.begin() + 3 + 13 * 18);
    Bytes block = compressBlock(lzr, exact);
    EXPECT_EQ(block.size(), 1u + 2 + 3 + 26);
    // Three clear bits for the literals, then thirteen set bits for the copies: 0x1FFF.
    EXPECT_EQ(block[1], 0x1F);
    EXPECT_EQ(block[2], 0xFF);
    Bytes out;
    decodeBlock(lzr, block, out);
    EXPECT_EQ(out, exact);
    // One more copy needs a second control word.
    const Bytes more(in.begin(), in.begin() + 3 + 14 * 18);
    block = compressBlock(lzr, more);
    EXPECT_EQ(block.size(), 1u + 2 + 3 + 26 + 2 + 2);
    decodeBlock(lzr, block, out);
    EXPECT_EQ(out, more);
}

TEST(Lzrw1khBlock, CandidateMustBeWithin4095Bytes) {
    // Runs do not enter the hash table, so "xyz" at 0 is the only candidate.
    TLZR lzr;
    // Offset 4095 is the largest that fits in twelve bits. The filler of 4092 or 4093 bytes still
    // fits in a single run, so the two blocks differ only in how the last "xyz" is coded.
    for (size_t distance : {4095u, 4096u}) {
        Bytes in = text("xyz");
        in.insert(in.end(), distance - 3, 'a');
        in.insert(in.end(), {'x', 'y', 'z'});
        const Bytes block = compressBlock(lzr, in);
        // literal x y z, one run, then a copy (2 bytes) or three literals.
        EXPECT_EQ(block.size(), distance == 4095 ? 12u : 13u) << distance;
        Bytes out;
        decodeBlock(lzr, block, out);
        EXPECT_EQ(out, in);
    }
}

TEST(Lzrw1khBlock, RoundTripsAndStoresIncompressible) {
    TLZR lzr;
    Bytes longRepeat;  // repeats longer than 18 continue with further copies
    for (int i = 0; i < 2000; ++i)
        longRepeat.push_back(static_cast<uint8_t>("0123456789abcdefghijklmnopqrstuvwxyz"[i % 36]));
    const std::vector<Bytes> inputs = {
        Bytes(1, 7),
        Bytes(6, 0),
        Bytes(32768, 0),
        randomBytes(32768, 1),
        randomBytes(1000, 2),
        longRepeat,
        text(std::string(300, ' ') + "a few words, a few words, a few more words"),
    };
    for (const auto& in : inputs) {
        const Bytes block = compressBlock(lzr, in);
        // Storing costs just the flag byte, so no block may grow by more than one byte.
        ASSERT_LE(block.size(), in.size() + 1);
        Bytes out;
        EXPECT_EQ(decodeBlock(lzr, block, out), static_cast<int>(in.size()));
        EXPECT_EQ(out, in);
    }
    const Bytes noise = randomBytes(32768, 3);
    const Bytes stored = compressBlock(lzr, noise);
    EXPECT_EQ(stored.size(), 32769u);
    EXPECT_EQ(stored[0], 0x80);
}

TEST(Lzrw1khBlock, DamagedBlocksAreReported) {
    struct Case {
        const char* name;
        Bytes block;
    };
    Bytes tooLong{0x40, 0x00, 0x00};  // nine runs of 4095: past 32768 bytes
    tooLong[1] = 0xFF;
    tooLong[2] = 0x80;
    // Nine runs of 4095 make 36855 bytes; the control word 0xFF80 set above marks exactly nine
    // coded items.
    for (int i = 0; i < 9; ++i) tooLong.insert(tooLong.end(), {0x00, 0x0F, 0xEF, 0x55});
    Bytes dangling{0x40, 0x00, 0x00};  // 16 literals, then a control word with no item
    dangling.insert(dangling.end(), 16, 'q');
    dangling.insert(dangling.end(), {0x00, 0x00});
    Bytes storedTooLong(TLZR::kMaxBlockLength + 1, 0);
    storedTooLong[0] = 0x80;
    // In the two copy cases the offset exceeds what is decoded: 0x0012 reaches back 1 byte with
    // none written, 0x0022 reaches back 2 with only 'a' written.
    const std::vector<Case> cases = {
        {"control word cut", {0x40, 0x00}},
        {"copy cut", {0x40, 0x80, 0x00, 0x00}},
        {"run cut", {0x40, 0x80, 0x00, 0x00, 0x00, 0x00}},
        {"copy before the block", {0x40, 0x80, 0x00, 0x00, 0x12}},
        {"copy further back than decoded", {0x40, 0x40, 0x00, 'a', 0x00, 0x22}},
        {"output past 32768", tooLong},
        {"control word without item", dangling},
        {"second control word cut", Bytes(dangling.begin(), dangling.end() - 1)},
        {"stored block above 32768", storedTooLong},
    };
    TLZR lzr;
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_EQ(decodeBlock(lzr, c.block, out), TLZR::kDamaged) << c.name;
    }
    Bytes out;
    // An empty block and a lone 0x40 flag count as zero bytes of output, not as damage.
    EXPECT_EQ(decodeBlock(lzr, {}, out), 0);
    EXPECT_EQ(decodeBlock(lzr, {0x40}, out), 0);
}

// Items that end one byte short of the block size, exactly at it, and one byte past it.
// A block past 32768 bytes is damage, and nothing is written past the block.
TEST(Lzrw1khBlock, OutputAtTheBlockBound) {
    constexpr size_t kBlock = TLZR::kBlockSize;
    // Seven runs of 4111 bytes and one of 3992: one byte past the block.
    const Bytes runPastByOne = {0x40, 0xFF, 0x00, 0x00, 0x0F, 0xFF, 0x55, 0x00, 0x0F, 0xFF, 0x55, 0x00,
                                0x0F, 0xFF, 0x55, 0x00, 0x0F, 0xFF, 0x55, 0x00, 0x0F, 0xFF, 0x55, 0x00,
                                0x0F, 0xFF, 0x55, 0x00, 0x0F, 0xFF, 0x55, 0x00, 0x0F, 0x88, 0x55};
    struct Case {
        const char* name;
        BlockWriter writer;
        size_t size;   // decoded, had the block been taken
    };
    // The chained calls return a reference to a temporary, which is copied into the Case before it
    // is destroyed. Offset 4095 reaches back over the eighth run into the seventh, which holds a
    // different byte, so a copy from too near would show.
    const Case cases[] = {
        {"run ends one byte short", BlockWriter().runsUpTo(kBlock - 100).run(99, 'r'), kBlock - 1},
        {"run ends at the block's end", BlockWriter().runsUpTo(kBlock - 100).run(100, 'r'), kBlock},
        {"run ends one byte past", BlockWriter().runsUpTo(kBlock - 100).run(101, 'r'), kBlock + 1},
        {"copy ends one byte short", BlockWriter().runsUpTo(kBlock - 19).copy(4095, 18), kBlock - 1},
        {"copy ends at the block's end", BlockWriter().runsUpTo(kBlock - 18).copy(4095, 18), kBlock},
        {"copy ends one byte past", BlockWriter().runsUpTo(kBlock - 17).copy(4095, 18), kBlock + 1},
        {"literal ends one byte short", BlockWriter().runsUpTo(kBlock - 2).literal('l'), kBlock - 1},
        {"literal ends at the block's end", BlockWriter().runsUpTo(kBlock - 1).literal('l'), kBlock},
        {"literal ends one byte past", BlockWriter().runsUpTo(kBlock).literal('l'), kBlock + 1},
    };
    const auto decodes = [](const Bytes& block, const Bytes& expected) {
        // No block here decodes to this value, so a byte written past the block changes the count
        // below.
        constexpr uint8_t kUntouched = 0xEE;
        TLZR lzr;
        Bytes out(kBlock + TLZR::kSlack, kUntouched);   // room past the block shows a stray write
        const int n = lzr.DecompressBlock(block.data(), out.data(), block.size());
        if (expected.size() > kBlock) {
            EXPECT_EQ(n, TLZR::kDamaged);
        } else {
            EXPECT_EQ(n, static_cast<int>(expected.size()));
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
        }
        EXPECT_EQ(std::count(out.begin() + kBlock, out.end(), kUntouched), static_cast<long>(TLZR::kSlack))
            << "written past the block";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the table itself first: a wrong filler length would move the item off the bound
        // it is meant to test.
        ASSERT_EQ(c.writer.decoded().size(), c.size);
        decodes(c.writer.block(), c.writer.decoded());
    }
    SCOPED_TRACE("seven runs of 4111 and one of 3992");
    decodes(runPastByOne, Bytes(kBlock + 1, 0x55));
}

TEST(Lzrw1khBlock, EveryTruncationIsSafe) {
    TLZR lzr;
    Bytes in = text("The quick brown fox jumps over the lazy dog. ");
    for (int i = 0; i < 5; ++i) in.insert(in.end(), in.begin(), in.begin() + 45);
    in.insert(in.end(), 40, '!');
    const Bytes block = compressBlock(lzr, in);
    // A stored block would have no items to cut through, so the test needs a compressed one.
    ASSERT_EQ(block[0], 0x40);
    for (size_t cut = 0; cut < block.size(); ++cut) {
        const Bytes part(block.begin(), block.begin() + cut);
        Bytes out;
        const int n = decodeBlock(lzr, part, out);
        // A cut between items decodes a prefix; any other cut is damage.
        if (n != TLZR::kDamaged) {
            // Must hold before the comparison, which would otherwise read past the end of the
            // input.
            ASSERT_LE(out.size(), in.size()) << cut;
            EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin())) << cut;
        }
    }
}
