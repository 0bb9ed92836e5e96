/*
 * Compresses by replacing repeated text with a distance and a length, and expands it again. Encode
 * keeps recent text in a ring and its positions in binary search trees, one per first byte;
 * inserting the string at the coding position also finds its longest match, which leaves as a
 * Huffman symbol plus a position code. Decode replays those symbols into its own ring. Both sides
 * must start from the same window content and position and update the Huffman counts in the same
 * order, or the output diverges.
 */
#include "analyser/compress/lzh.h"

#include "analyser/compress/compress_errors.h"
#include "analyser/compress/lzh_bits.h"
#include "analyser/compress/lzh_huffman.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace compressor {

using lzh_detail::BitReader;
using lzh_detail::BitWriter;
using lzh_detail::LzhHuffman;

namespace {

constexpr int kWindowSize = 4096;                    // window size
constexpr int kLookAhead = 60;                       // look-ahead, longest match
constexpr int kThreshold = 2;                        // matches of this length or shorter go as literals
constexpr int kNil = kWindowSize;                    // empty tree link
constexpr int kStartPos = kWindowSize - kLookAhead;  // 4036, first coding position
constexpr uint8_t kFill = 0x20;                      // initial window content below kStartPos

// Fixed prefix code of the upper six bits of a match position: lengths 3..8 bits,
// canonical, assigned in increasing order.
struct PositionCode {
    std::array<uint8_t, 64> length{};
    std::array<uint8_t, 64> code{};       // left-aligned in a byte
    std::array<uint8_t, 256> upperOf{};   // decoder: upper value whose code prefixes b
    std::array<uint8_t, 256> lengthOf{};  // decoder: that code's length
};

constexpr PositionCode makePositionCode() {
    PositionCode t;
    // The 64 codes fill the code space exactly (1/8 + 3/16 + 8/32 + 12/64 + 24/128 + 16/256 = 1),
    // so the decoder tables get an entry for every byte value.
    constexpr int counts[6] = {1, 3, 8, 12, 24, 16};  // codes of 3, 4, ... 8 bits
    int upper = 0;
    unsigned code = 0;
    for (int len = 3; len <= 8; ++len) {
        for (int n = 0; n < counts[len - 3]; ++n, ++upper) {
            t.length[upper] = static_cast<uint8_t>(len);
            t.code[upper] = static_cast<uint8_t>(code << (8 - len));
            ++code;
        }
        // Canonical step to the next length: after the 3-bit code 000 the counter is 1, doubled to
        // 2, so the 4-bit codes are 0010, 0011 and 0100.
        code <<= 1;
    }
    for (int u = 0; u < 64; ++u) {
        // A code of n bits prefixes 2^(8-n) byte values; the 3-bit code covers bytes 0..31.
        const int span = 1 << (8 - t.length[u]);
        for (int b = 0; b < span; ++b) {
            t.upperOf[t.code[u] + b] = static_cast<uint8_t>(u);
            t.lengthOf[t.code[u] + b] = t.length[u];
        }
    }
    return t;
}

constexpr PositionCode kPositions = makePositionCode();

struct Window {
    Window() {
        std::memset(text.data(), kFill, kStartPos);
        std::memset(text.data() + kStartPos, 0, text.size() - kStartPos);
    }
    // 4096 + 59: the bytes at 0..58 are mirrored behind the end so that a comparison
    // starting near the end reads on without wrapping.
    std::array<uint8_t, kWindowSize + kLookAhead - 1> text{};
};

struct Encoder : Window {
    explicit Encoder(const TLZH::WriteCallback& write) : out(write) { InitTree(); }

    void InitTree() {
        for (int i = kWindowSize + 1; i <= kWindowSize + 256; ++i) right[i] = kNil;
        // An empty parent marks a position that is in no tree, which lets DeleteNode skip it.
        for (int i = 0; i <= kWindowSize; ++i) parent[i] = kNil;
    }

    // Descends the tree of strings sharing the first byte of the one at r, noting the best match
    // on the way, and links r where the walk ends. The result is left in matchLength and
    // matchPosition.
    void InsertNode(int r) {
        // Roots have only a right link, so the first step must go right.
        int cmp = 1;
        const uint8_t* key = &text[r];
        int p = kWindowSize + 1 + key[0];
        right[r] = left[r] = kNil;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (right[p] != kNil) {
                    p = right[p];
                } else {
                    right[p] = r;
                    parent[r] = p;
                    return;
                }
            } else {
                if (left[p] != kNil) {
                    p = left[p];
                } else {
                    left[p] = r;
                    parent[r] = p;
                    return;
                }
            }
            // The tree was chosen by the first byte, so comparison starts at the second.
            int i = 1;
            for (; i < kLookAhead; ++i) {
                cmp = int(key[i]) - int(text[p + i]);
                if (cmp != 0) break;
            }
            if (i > kThreshold) {
                // The mask handles wrapping: r = 10 and p = 4090 give 16 - 1 = 15, a distance of
                // 16.
                const int d = ((r - p) & (kWindowSize - 1)) - 1;
                if (i > matchLength) {
                    matchPosition = d;
                    matchLength = i;
                    if (i >= kLookAhead) break;
                } else if (i == matchLength && d < matchPosition) {
                    matchPosition = d;
                }
            }
        }
        // All 60 bytes are equal, so r takes over the place of p in the tree. The newer position
        // stays in the window longer, and p is marked as absent.
        parent[r] = parent[p];
        left[r] = left[p];
        right[r] = right[p];
        parent[left[p]] = r;
        parent[right[p]] = r;
        if (right[parent[p]] == p) {
            right[parent[p]] = r;
        } else {
            left[parent[p]] = r;
        }
        parent[p] = kNil;
    }

    // Removes p from its tree. With two children, its place goes to the largest node of the left
    // subtree, which keeps the search order.
    void DeleteNode(int p) {
        if (parent[p] == kNil) return;
        int q;
        if (right[p] == kNil) {
            q = left[p];
        } else if (left[p] == kNil) {
            q = right[p];
        } else {
            q = left[p];
            if (right[q] != kNil) {
                do {
                    q = right[q];
                } while (right[q] != kNil);
                // The replacement has no right child, so its left subtree can take its old place.
                right[parent[q]] = left[q];
                parent[left[q]] = parent[q];
                left[q] = left[p];
                parent[left[p]] = q;
            }
            right[q] = right[p];
            parent[right[p]] = q;
        }
        parent[q] = parent[p];
        if (right[parent[p]] == p) {
            right[parent[p]] = q;
        } else {
            left[parent[p]] = q;
        }
        parent[p] = kNil;
    }

    // Position 100 has upper part 1 and low part 36, sent as 0010 followed by 100100.
    void EncodePosition(int position) {
        const int upper = position >> 6;
        out.putBits(kPositions.code[upper] >> (8 - kPositions.length[upper]), kPositions.length[upper]);
        out.putBits(static_cast<uint32_t>(position & 63), 6);
    }

    // Tree links: entry kWindowSize absorbs writes through an empty link; right links
    // kWindowSize+1..kWindowSize+256 are the roots of the trees for each first byte.
    std::array<int16_t, kWindowSize + 1> left{};
    std::array<int16_t, kWindowSize + 1> parent{};
    std::array<int16_t, kWindowSize + 257> right{};
    int matchPosition = 0;  // distance of the match minus 1
    int matchLength = 0;
    LzhHuffman huffman;
    BitWriter out;
};

struct Decoder : Window {
    explicit Decoder(const TLZH::ReadCallback& read) : in(read) {}

    // The first byte holds the whole prefix code and the first low bits, so length - 2 more bits
    // complete the position. For 0010 100100 the byte is 0x29, giving upper 1 and length 4; two
    // more bits make b 0xA4, whose low six bits are 36, hence 100.
    int DecodePosition() {
        unsigned b = in.getByte();
        const unsigned upper = kPositions.upperOf[b];
        for (int n = kPositions.lengthOf[b] - 2; n > 0; --n) b = (b << 1) | in.getBit();
        return static_cast<int>((upper << 6) | (b & 63));
    }

    LzhHuffman huffman;
    BitReader in;
};

template <typename T, typename Arg>
std::unique_ptr<T> allocTables(const Arg& arg) {
    try {
        return std::make_unique<T>(arg);
    } catch (const std::bad_alloc&) {
        throw ElzhException("LZH : Cannot get memory for dictionary tables");
    }
}

}  // namespace

int64_t TLZH::Encode(const ReadCallback& read, const WriteCallback& write) {
    auto e = allocTables<Encoder>(write);
    auto& text = e->text;

    auto readByte = [&read](uint8_t& c) {
        uint16_t got = 0;
        read(&c, 1, got);
        return got != 0;
    };

    // s is the slot the next input byte overwrites, r the string being coded; s stays 60 ahead of
    // r modulo 4096.
    int s = 0;
    int r = kStartPos;
    int len = 0;
    uint8_t c = 0;
    while (len < kLookAhead && readByte(c)) text[r + len++] = c;
    int64_t inputCount = len;

    // Strings in the initial fill are inserted too, so leading spaces can match at once. The
    // string at r goes last because the match fields must describe it.
    for (int i = 1; i <= kLookAhead; ++i) e->InsertNode(r - i);
    e->InsertNode(r);
    // An empty input still passes once and emits one symbol; Decode with size 0 never reads it.
    do {
        // Near the end a match can run into window bytes beyond the input, so it is cut to what
        // remains.
        if (e->matchLength > len) e->matchLength = len;
        if (e->matchLength <= kThreshold) {
            e->matchLength = 1;
            e->huffman.EncodeChar(text[r], e->out);
        } else {
            // Length 3 becomes symbol 256 and length 60 becomes 313.
            e->huffman.EncodeChar(255 - kThreshold + e->matchLength, e->out);
            e->EncodePosition(e->matchPosition);
        }
        const int last = e->matchLength;
        int i = 0;
        for (; i < last && readByte(c); ++i) {
            // The old string leaves the tree before its first byte is overwritten, since the tree
            // order depends on the text. The new r is inserted only after the byte is stored,
            // because that byte is the last of its 60.
            e->DeleteNode(s);
            text[s] = c;
            if (s < kLookAhead - 1) text[s + kWindowSize] = c;
            s = (s + 1) & (kWindowSize - 1);
            r = (r + 1) & (kWindowSize - 1);
            e->InsertNode(r);
        }
        inputCount += i;
        // With the input used up, the look-ahead shrinks by one per step, and nothing is inserted
        // once it is empty.
        for (; i < last; ++i) {
            e->DeleteNode(s);
            s = (s + 1) & (kWindowSize - 1);
            r = (r + 1) & (kWindowSize - 1);
            if (--len != 0) e->InsertNode(r);
        }
    } while (len > 0);
    e->out.finish();
    return inputCount;
}

bool TLZH::Decode(int64_t size, const ReadCallback& read, const WriteCallback& write) {
    if (size <= 0) return true;
    auto d = allocTables<Decoder>(read);
    auto& text = d->text;

    int r = kStartPos;
    int64_t count = 0;
    uint16_t written = 0;
    while (count < size) {
        const int c = d->huffman.DecodeChar(d->in);
        if (c < 256) {
            const uint8_t byte = static_cast<uint8_t>(c);
            // Checked before the write, so a symbol completed with made-up zero bits never reaches
            // the output.
            if (d->in.overrun()) return false;
            write(&byte, 1, written);
            text[r] = byte;
            r = (r + 1) & (kWindowSize - 1);
            ++count;
        } else {
            const int from = (r - d->DecodePosition() - 1) & (kWindowSize - 1);
            if (d->in.overrun()) return false;
            const int length = c - 255 + kThreshold;
            // Copying byte by byte lets a match overlap its own output: distance 1 repeats the
            // last byte. The mask replaces the mirrored bytes, which the decoder does not
            // maintain.
            for (int k = 0; k < length; ++k) {
                const uint8_t byte = text[(from + k) & (kWindowSize - 1)];
                write(&byte, 1, written);
                text[r] = byte;
                r = (r + 1) & (kWindowSize - 1);
                ++count;
            }
        }
    }
    return true;
}

}  // namespace compressor
