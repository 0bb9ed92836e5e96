#include "analyser/compress/lzh.h"
#include "analyser/compress/lzh_bits.h"
#include "analyser/compress/lzh_huffman.h"
#include "analyser/compress/tests/test_data.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

using compressor::TLZH;
using namespace compressor::test;

namespace {

// Callbacks over a byte vector: the reader reports the end after the last byte.
struct Source {
    explicit Source(const Bytes& b) : bytes(b) {}
    void operator()(uint8_t* buf, uint16_t, uint16_t& actual) {
        if (pos < bytes.size()) {
            *buf = bytes[pos++];
            actual = 1;
        } else {
            actual = 0;
        }
    }
    const Bytes& bytes;
    size_t pos = 0;
};

struct Sink {
    void operator()(const uint8_t* buf, uint16_t n, uint16_t& actual) {
        bytes.insert(bytes.end(), buf, buf + n);
        actual = n;
    }
    Bytes bytes;
};

Bytes encode(const Bytes& in, int64_t* consumed = nullptr) {
    Source src(in);
    Sink sink;
    const int64_t n = TLZH().Encode(std::ref(src), std::ref(sink));
    if (consumed) *consumed = n;
    return sink.bytes;
}

// Decoded bytes, or nullopt when the stream was too short for what it decoded.
std::optional<Bytes> decode(const Bytes& stream, int64_t size, size_t* bytesRead = nullptr) {
    Source src(stream);
    Sink sink;
    const bool complete = TLZH().Decode(size, std::ref(src), std::ref(sink));
    if (bytesRead) *bytesRead = src.pos;
    if (!complete) return std::nullopt;
    return sink.bytes;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

TEST(LzhCoder, SmallStreamsBitForBit) {
    struct Case {
        const char* name;
        Bytes input;
        Bytes stream;
    };
    const std::vector<Case> cases = {
        // One literal code (9 bits from the starting tree) and zero padding.
        {"one byte", bytesOf("A"), {0xE6, 0x80}},
        // One length-60 match against the initial fill: position 59, upper code 000.
        {"sixty spaces", Bytes(60, ' '), {0xC5, 0x1D, 0x80}},
        // A literal, then three length-60 matches at distance 1 (position 0).
        {"run of x", Bytes(181, 'x'), {0x04, 0x04, 0x00, 0x62, 0x00, 0x30, 0x80, 0x00}},
        // The literal of an empty input is the zeroed window byte at the start position.
        {"empty", {}, {0xC6, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t consumed = -1;
        EXPECT_EQ(encode(c.input, &consumed), c.stream);
        EXPECT_EQ(consumed, static_cast<int64_t>(c.input.size()));
        EXPECT_EQ(decode(c.stream, static_cast<int64_t>(c.input.size())), c.input);
    }
}

// Reference lengths and CRC-32s of the streams from the independent implementation;
// the random input runs the tree past 0x8000 counts, so it covers Reconst.
TEST(LzhCoder, LongStreamsMatchReference) {
    struct Case {
        const char* name;
        Bytes input;
        size_t length;
        uint32_t crc;
    };
    const std::vector<Case> cases = {
        {"text", lcgText(20000, 7), 2780, 0xa8a87121u},
        {"random", lcgBytes(40000, 11), 40138, 0x2b832a35u},
        {"mixed", lcgText(30000, 3) + lcgBytes(40000, 5) + lcgText(30000, 9), 50388, 0xf62eb59eu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = encode(c.input);
        EXPECT_EQ(stream.size(), c.length);
        EXPECT_EQ(crc32(0, stream.data(), static_cast<uInt>(stream.size())), c.crc);
        EXPECT_EQ(decode(stream, static_cast<int64_t>(c.input.size())), c.input);
    }
}

TEST(LzhCoder, DecodeStopsAtTheSize) {
    const Bytes stream = encode(Bytes(181, 'x'));
    size_t read = 99;
    EXPECT_EQ(decode(stream, 0, &read), Bytes{});
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(decode(stream, -5, &read), Bytes{});
    // The literal, then the first match of 60 reaches the size of 10.
    EXPECT_EQ(decode(stream, 10), Bytes(61, 'x'));
}

TEST(LzhCoder, TruncatedStreamIsReported) {
    const Bytes input = lcgText(600, 1);
    const Bytes stream = encode(input);
    ASSERT_GT(stream.size(), 10u);
    for (size_t cut = 0; cut < stream.size(); ++cut) {
        const Bytes part(stream.begin(), stream.begin() + cut);
        EXPECT_EQ(decode(part, static_cast<int64_t>(input.size())), std::nullopt) << cut;
    }
}

TEST(LzhCoder, ForeignStreamsStayInBounds) {
    // All zero bits, all one bits and noise, told to produce far more than they hold.
    for (const Bytes& stream : {Bytes(5000, 0x00), Bytes(5000, 0xFF), lcgBytes(5000, 4)}) {
        const auto out = decode(stream, 10'000'000);
        EXPECT_EQ(out, std::nullopt);
        const auto some = decode(stream, 1000);
        ASSERT_TRUE(some.has_value());
        EXPECT_GE(some->size(), 1000u);
        EXPECT_LE(some->size(), 1000u + 59);
    }
}

TEST(LzhCoder, RoundTrips) {
    const std::vector<Bytes> inputs = {
        Bytes(1, 0),
        Bytes(59, 'q'),
        Bytes(4096, ' '),
        Bytes(10000, 0xAA),
        lcgBytes(5000, 17),
        lcgText(70000, 23),
        lcgBytes(4155, 8) + lcgBytes(4155, 8),
    };
    for (const auto& in : inputs) {
        EXPECT_EQ(decode(encode(in), static_cast<int64_t>(in.size())), in) << in.size();
    }
}

TEST(LzhCoder, CodesLongerThan16BitsAreWrittenWhole) {
    using compressor::lzh_detail::BitReader;
    using compressor::lzh_detail::BitWriter;
    using compressor::lzh_detail::LzhHuffman;
    // Counts that grow like the Fibonacci numbers build the deepest tree the count
    // limit allows; its rarest symbols get codes well past 16 bits.
    std::vector<int> symbols;
    int a = 1, b = 1;
    for (int s = 0; s < 21; ++s) {
        for (int k = 0; k < a; ++k) symbols.push_back(s);
        const int next = a + b;
        a = b;
        b = next;
    }
    std::reverse(symbols.begin(), symbols.end());  // the rare symbols last, at their deepest
    symbols.insert(symbols.end(), {0, 1, 2, 300, 313});

    Sink sink;
    const TLZH::WriteCallback write = std::ref(sink);
    BitWriter writer(write);
    LzhHuffman encoder;
    int longest = 0;
    for (int s : symbols) {
        longest = std::max(longest, encoder.CodeLength(s));
        encoder.EncodeChar(s, writer);
    }
    writer.finish();
    EXPECT_GT(longest, 16);

    Source src(sink.bytes);
    const TLZH::ReadCallback read = std::ref(src);
    BitReader reader(read);
    LzhHuffman decoder;
    for (size_t i = 0; i < symbols.size(); ++i) ASSERT_EQ(decoder.DecodeChar(reader), symbols[i]) << i;
    EXPECT_FALSE(reader.overrun());
}

TEST(LzhCoder, DecoderWindowStartsLikeTheEncoders) {
    using compressor::lzh_detail::BitWriter;
    using compressor::lzh_detail::LzhHuffman;
    // A first symbol that copies 3 bytes from window position 4036, which no byte has
    // filled yet: position 4095 (upper code 11111111, low bits 111111), length 3.
    Sink sink;
    const TLZH::WriteCallback write = std::ref(sink);
    BitWriter writer(write);
    LzhHuffman huffman;
    huffman.EncodeChar(256, writer);
    writer.putBits(0xFF, 8);
    writer.putBits(63, 6);
    writer.finish();
    EXPECT_EQ(decode(sink.bytes, 3), Bytes(3, 0x00));
}
