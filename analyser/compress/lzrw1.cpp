/*
 * Packs data into a container of a four-byte mark, the original size as four little-endian bytes
 * and a body from one of two coders, and unpacks it again. Compress takes its mode from the caller
 * or from Advise, while Decompress lets the mark decide. Input and Output hide whether streams or
 * files are used, and the body functions move data between them in pieces through two buffers.
 * Failures are thrown as exceptions, and an output file is committed only after the sizes agree.
 */
#include "analyser/compress/lzrw1.h"

#include "platform/files/atomic_write.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace compressor {

namespace {

constexpr uint8_t kMagicLzh[4] = {'!', 'H', 'Z', 'L'};
constexpr uint8_t kMagicLzrw[4] = {'W', 'R', 'Z', 'L'};
constexpr std::size_t kBufferSize = Tlzrw1::kPieceSize + TLZR::kSlack;  // 32784
// Below this size Advise answers Good without taking samples.
constexpr int64_t kAdviseSmallInput = 98304;
// Rounds a sample offset down to a multiple of 32768, for example 100000 to 98304.
constexpr int64_t kSampleMask = 0x7FFF8000;

// The user's texts of one operation; they differ between the stream and file forms.
struct Texts {
    // Selects the stream wording; the names in and out are used only in the file wording.
    bool stream;
    std::string in;
    std::string out;

    std::string writeError() const {
        return stream ? "Lzrw1 : Error writing to output stream !"
                      : "Lzrw1 : Error writing to output file : " + out;
    }
    std::string readError() const {
        return stream ? "Lzrw1 : Error reading from input stream !"
                      : "Lzrw1 : Error reading from input file : " + in;
    }
    std::string readErrorLzh() const {
        return stream ? "Lzrw1 : Error reading from input stream ! (LZH)"
                      : "Lzrw1 : Error reading from input file : " + in + " (LZH)";
    }
    std::string readErrorLzrw() const {
        return stream ? "Lzrw1 : Error reading from input stream ! (LZRW1/KH)"
                      : "Lzrw1 : Error reading from input file : " + in + " (LZRW1/KH)";
    }
    std::string noHeader() const {
        return stream ? "Lzrw1 decompression : input stream contains no valid header !"
                      : in + " : Lzrw1 decompression : this file has no valid header !";
    }
    std::string damaged() const {
        return stream ? "Lzrw1 decompression : input stream is damaged !"
                      : in + " : Lzrw1 decompression : this file is damaged !";
    }
    std::string tooLarge() const {
        return stream ? "Lzrw1 compression : the input stream is larger than 64 MB !"
                      : "Lzrw1 compression : this file is larger than 64 MB : " + in;
    }
};

const char* const kMismatchLzh = "Lzrw1 (LZH decompression) : Original and compressed sizes do not match !";
const char* const kMismatchLzrw =
    "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !";
const char* const kNoBuffers = "Lzrw1 (de)compression : Failed to get memory for I/O buffers !";

// Reads until count bytes are in or the input ends; -1 on failure.
template <typename ReadOnce>
int64_t readFull(ReadOnce readOnce, uint8_t* buffer, int64_t count) {
    int64_t total = 0;
    // One read may deliver less than asked without being at the end, so only 0 ends the loop
    // early.
    while (total < count) {
        const int64_t n = readOnce(buffer + total, count - total);
        if (n < 0) return -1;
        if (n == 0) break;
        total += n;
    }
    return total;
}

// Source of bytes for both forms. readSome may return a short count, while read repeats it until
// the request is filled or the input ends, so a short count from read means the end.
class Input {
public:
    virtual ~Input() = default;
    virtual int64_t readSome(uint8_t* buffer, int64_t count) = 0;
    int64_t read(uint8_t* buffer, int64_t count) {
        return readFull([this](uint8_t* b, int64_t c) { return readSome(b, c); }, buffer, count);
    }
};

// Destination for both forms. Callers compare the returned count with the request through
// checkWrite, so a partial write counts as a failure.
class Output {
public:
    virtual ~Output() = default;
    virtual int64_t write(const uint8_t* buffer, int64_t count) = 0;
};

class StreamInput final : public Input {
public:
    explicit StreamInput(ByteStream& s) : m_s(s) {}
    int64_t readSome(uint8_t* buffer, int64_t count) override { return m_s.read(buffer, count); }

private:
    ByteStream& m_s;
};

class StreamOutput final : public Output {
public:
    explicit StreamOutput(ByteStream& s) : m_s(s) {}
    int64_t write(const uint8_t* buffer, int64_t count) override { return m_s.write(buffer, count); }

private:
    ByteStream& m_s;
};

class FileInput final : public Input {
public:
    bool open(const std::string& path) {
        // A signal can interrupt the call before it does anything, so EINTR means trying again.
        do {
            m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) return false;
        struct stat st {};
        // Opening a directory for reading succeeds on POSIX systems, so it has to be refused here.
        if (::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            close();
            return false;
        }
        return true;
    }
    int64_t size() const {
        struct stat st {};
        // Pipes and devices have no meaningful size; they give -1, like a failed query.
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
        return st.st_size;
    }
    int64_t readSome(uint8_t* buffer, int64_t count) override {
        ssize_t n;
        do {
            n = ::read(m_fd, buffer, static_cast<size_t>(count));
        } while (n < 0 && errno == EINTR);
        return n;
    }
    // Reads at an absolute offset with pread, which leaves the file position alone.
    int64_t readAt(int64_t offset, uint8_t* buffer, int64_t count) {
        return readFull(
            [&](uint8_t* b, int64_t c) -> int64_t {
                ssize_t n;
                do {
                    // readFull advances b after a short read, so the file offset has to advance by
                    // the same distance.
                    n = ::pread(m_fd, b, static_cast<size_t>(c), offset + (b - buffer));
                } while (n < 0 && errno == EINTR);
                return n;
            },
            buffer, count);
    }
    void close() {
        if (m_fd >= 0) ::close(m_fd);
        // Resetting the descriptor makes a second close, such as the one in the destructor, do
        // nothing.
        m_fd = -1;
    }
    ~FileInput() override { close(); }

private:
    int m_fd = -1;
};

// Replaced whole on commit (platform/files/atomic_write.h); dropped unless committed.
class FileOutput final : public Output {
public:
    explicit FileOutput(const std::string& path) : m_file(path) {}
    bool opened() const { return !m_file.failed(); }
    int64_t write(const uint8_t* buffer, int64_t count) override {
        // Turns the success flag into the count or -1 that checkWrite expects.
        return m_file.write(buffer, static_cast<std::size_t>(count)) ? count : -1;
    }
    bool commit() { return m_file.commit(); }

private:
    platform::AtomicWrite m_file;
};

// Size of a regular file by name, -1 when there is none: the size is asked before
// the file is opened, so a missing input is reported as a size failure.
int64_t regularFileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

// Both streams must tell their position; returns the input's.
int64_t checkStreamPositions(ByteStream* input, ByteStream* output) {
    // Seeking by 0 from the current position asks for it without moving. A null stream takes the
    // same error path as one that cannot tell.
    const int64_t position = input ? input->seek(0, ByteStream::Origin::Current) : -1;
    if (position < 0) throw ELzrw1Exception("Lzrw1 (de)compression : Failed to initialize input stream !");
    if (!output || output->seek(0, ByteStream::Origin::Current) < 0)
        throw ELzrw1Exception("Lzrw1 (de)compression : Failed to initialize output stream !");
    return position;
}

std::unique_ptr<FileInput> openInputFile(const std::string& path) {
    auto file = std::make_unique<FileInput>();
    if (!file->open(path))
        throw ELzrw1Exception("Lzrw1 (de)compression : Failed to open input file : " + path);
    return file;
}

std::unique_ptr<FileOutput> openOutputFile(const std::string& path) {
    auto file = std::make_unique<FileOutput>(path);
    if (!file->opened())
        throw ELzrw1Exception("Lzrw1 (de)compression : Failed to open output file : " + path);
    return file;
}

struct Buffers {
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
};

// Both buffers are obtained before any input or output is opened, so running out of memory leaves
// the output untouched.
Buffers allocBuffers(const char* failureText) {
    try {
        return Buffers{std::vector<uint8_t>(kBufferSize), std::vector<uint8_t>(kBufferSize)};
    } catch (const std::bad_alloc&) {
        throw ELzrw1Exception(failureText);
    }
}

void checkWrite(int64_t actual, int64_t expected, const Texts& texts) {
    if (actual != expected) throw ELzrw1Exception(texts.writeError());
}

// Covers a failed read (-1) and an input that ends too early alike.
void checkRead(int64_t actual, int64_t expected, const Texts& texts) {
    if (actual != expected) throw ELzrw1Exception(texts.readError());
}

// Lowest byte first, whatever the machine's byte order: 0x1234 in two bytes is stored as 34 12.
void putLe(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t getLe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    // Starts at the highest byte so that each shift makes room for the next lower one: 34 12 gives
    // 0x12, then 0x1234.
    for (int i = bytes; i-- > 0;) v = (v << 8) | p[i];
    return v;
}

// Buffered ends of the LZH coder's one-byte callbacks.
class LzhInput {
public:
    LzhInput(Input& in, std::vector<uint8_t>& buffer, std::string errorText)
        : m_in(in), m_buffer(buffer), m_errorText(std::move(errorText)) {}
    void operator()(uint8_t* byte, uint16_t, uint16_t& actual) {
        if (m_pos >= m_fill) {
            // A short count is fine here, since the coder only needs the next byte; a single
            // readSome call avoids waiting for a full piece.
            const int64_t n = m_in.readSome(m_buffer.data(), Tlzrw1::kPieceSize);
            if (n < 0) throw ELzrw1Exception(m_errorText);
            bytesIn += n;
            m_fill = n;
            m_pos = 0;
            // A count of 0 tells the coder that the input has ended; *byte stays unset.
            if (n == 0) {
                actual = 0;
                return;
            }
        }
        *byte = m_buffer[static_cast<size_t>(m_pos++)];
        actual = 1;
    }
    // Counts bytes fetched into the buffer, which can be more than the coder has taken.
    int64_t bytesIn = 0;

private:
    Input& m_in;
    std::vector<uint8_t>& m_buffer;
    std::string m_errorText;
    int64_t m_fill = 0;
    int64_t m_pos = 0;
};

// With a limit (decoding), a byte past it is the size mismatch, raised before any
// byte beyond the stated size can leave the buffer.
class LzhOutput {
public:
    LzhOutput(Output& out, std::vector<uint8_t>& buffer, const Texts& texts, int64_t limit = -1)
        : m_out(out), m_buffer(buffer), m_texts(texts), m_limit(limit) {}
    void operator()(const uint8_t* byte, uint16_t, uint16_t& actual) {
        // With a limit of 10 and 8 bytes out, a match of 3 stores two bytes and throws on the
        // third.
        if (m_limit >= 0 && total() >= m_limit) throw ELzrw1Exception(kMismatchLzh);
        // Emptied just before the next byte is stored, so a full piece can stay pending; the owner
        // has to call flush at the end.
        if (m_pos == Tlzrw1::kPieceSize) flush();
        m_buffer[m_pos++] = *byte;
        actual = 1;
    }
    void flush() {
        if (m_pos == 0) return;
        checkWrite(m_out.write(m_buffer.data(), static_cast<int64_t>(m_pos)), static_cast<int64_t>(m_pos),
                   m_texts);
        // Added only after the write succeeded, so total() counts no byte twice.
        bytesOut += static_cast<int64_t>(m_pos);
        m_pos = 0;
    }
    int64_t bytesOut = 0;  // flushed so far
    int64_t total() const { return bytesOut + static_cast<int64_t>(m_pos); }

private:
    Output& m_out;
    std::vector<uint8_t>& m_buffer;
    const Texts& m_texts;
    int64_t m_limit;
    std::size_t m_pos = 0;
};

struct BodyResult {
    int64_t bytesIn = 0;
    int64_t bytesOut = 0;
};

BodyResult compressLzh(TLZH& lzh, Input& in, Output& out, Buffers& buffers, const Texts& texts) {
    LzhInput reader(in, buffers.first, texts.readErrorLzh());
    LzhOutput writer(out, buffers.second, texts);
    // std::function copies its target, so the objects go in by reference; otherwise their counters
    // and pending bytes would be lost in the copies.
    lzh.Encode(std::ref(reader), std::ref(writer));
    // Sends the last partial piece and completes bytesOut, which is read next.
    writer.flush();
    return {reader.bytesIn, writer.bytesOut};
}

// Each block is a two-byte length followed by its coded bytes. The first block holding less than a
// full piece ends the body, so an input that is an exact multiple of the piece size, or empty,
// finishes with a block of no input bytes.
BodyResult compressLzrw(TLZR& lzr, Input& in, Output& out, Buffers& buffers, const Texts& texts) {
    BodyResult result;
    uint8_t* raw = buffers.first.data();
    uint8_t* coded = buffers.second.data();
    int64_t n = 0;
    do {
        // Needs read rather than readSome: a short count in mid-input would look like the last
        // block.
        n = in.read(raw, Tlzrw1::kPieceSize);
        if (n < 0) throw ELzrw1Exception(texts.readErrorLzrw());
        result.bytesIn += n;
        const uint16_t length = lzr.CompressBlock(raw, coded, static_cast<std::size_t>(n));
        uint8_t frame[2];
        putLe(frame, length, 2);
        checkWrite(out.write(frame, 2), 2, texts);
        checkWrite(out.write(coded, length), length, texts);
        // The two length bytes belong to the container size too.
        result.bytesOut += 2 + length;
    } while (n == static_cast<int64_t>(Tlzrw1::kPieceSize));
    return result;
}

// Returns the bytes written; bytesIn counts what the body consumed.
int64_t decompressLzh(TLZH& lzh, int64_t size, Input& in, Output& out, Buffers& buffers, const Texts& texts,
                      int64_t& bytesIn) {
    LzhInput reader(in, buffers.first, texts.readErrorLzh());
    LzhOutput writer(out, buffers.second, texts, size);
    // size serves both as the point where decoding stops and as the limit of the writer, which
    // rejects a last match running past it.
    const bool complete = lzh.Decode(size, std::ref(reader), std::ref(writer));
    bytesIn += reader.bytesIn;
    // Tested before the total, because a body that ended early is also too short and should be
    // reported as damage, not as a mismatch.
    if (!complete) throw ELzrw1Damaged(texts.damaged());
    if (writer.total() != size) throw ELzrw1Exception(kMismatchLzh);
    // Only the last piece waits for these checks; earlier full pieces have already gone to the
    // output.
    writer.flush();
    return writer.bytesOut;
}

int64_t decompressLzrw(TLZR& lzr, int64_t size, Input& in, Output& out, Buffers& buffers, const Texts& texts,
                       int64_t& bytesIn) {
    uint8_t* raw = buffers.first.data();
    uint8_t* coded = buffers.second.data();
    int64_t bytesOut = 0;
    // Starts at a full piece to enter the loop. A block that decodes to less is the last one,
    // mirroring compressLzrw.
    int decoded = static_cast<int>(Tlzrw1::kPieceSize);
    while (decoded == static_cast<int>(Tlzrw1::kPieceSize)) {
        uint8_t frame[2];
        checkRead(in.read(frame, 2), 2, texts);
        const uint32_t length = getLe(frame, 2);
        // The length comes from the input and the buffer has a fixed size, so it is checked before
        // the read that relies on it.
        if (length > TLZR::kMaxBlockLength) throw ELzrw1Damaged(texts.damaged());
        checkRead(in.read(coded, length), length, texts);
        bytesIn += 2 + length;
        decoded = lzr.DecompressBlock(coded, raw, length);
        // The damage code must be caught before decoded is used as a byte count.
        if (decoded == TLZR::kDamaged) throw ELzrw1Damaged(texts.damaged());
        // Tested before the write, so nothing beyond the stated size is written.
        if (bytesOut + decoded > size) throw ELzrw1Exception(kMismatchLzrw);
        checkWrite(out.write(raw, decoded), decoded, texts);
        bytesOut += decoded;
    }
    // Blocks may also end too soon; the loop only catches an excess.
    if (bytesOut != size) throw ELzrw1Exception(kMismatchLzrw);
    return bytesOut;
}

}  // namespace

Tlzrw1::Tlzrw1() : m_lzh(std::make_unique<TLZH>()), m_lzr(std::make_unique<TLZR>()) {}

Tlzrw1::~Tlzrw1() = default;

// Settles the mode, the buffers, the input and its size before the output file is opened, then
// writes header and body. Returns the size of the whole container.
int32_t Tlzrw1::Compress() {
    TCompressMode mode = CompressMode;
    if (mode == TCompressMode::Auto) mode = Advise();
    Buffers buffers = allocBuffers(kNoBuffers);
    const Texts texts{UseStream, InputFile, OutputFile};
    // Modes other than Fast use the LZH coder; the choice of body below tests the same condition.
    const uint8_t* magic = mode == TCompressMode::Fast ? kMagicLzrw : kMagicLzh;

    std::unique_ptr<Input> in;
    std::unique_ptr<Output> out;
    // Extra pointer to the object owned by out, needed for commit; it stays null in stream form.
    FileOutput* file = nullptr;
    int64_t originalSize = 0;
    if (UseStream) {
        const int64_t size = InputStream ? InputStream->size() : -1;
        if (size < 0)
            throw ELzrw1Exception("Lzrw1 compression : Failed to obtain the size of the input stream !");
        const int64_t position = checkStreamPositions(InputStream, OutputStream);
        // Only the bytes from the current position onward are compressed: size 100 at position 30
        // gives 70. A position past the end counts as empty.
        originalSize = std::max<int64_t>(0, size - position);
        in = std::make_unique<StreamInput>(*InputStream);
        out = std::make_unique<StreamOutput>(*OutputStream);
    } else {
        const std::string sizeError = "Lzrw1 compression : Failed to obtain the size of : " + InputFile;
        if (regularFileSize(InputFile) < 0) throw ELzrw1Exception(sizeError);
        auto fileIn = openInputFile(InputFile);
        // Asked again on the open file, because the name may have come to refer to another file
        // since the first query. This value goes into the header.
        originalSize = fileIn->size();
        if (originalSize < 0) throw ELzrw1Exception(sizeError);
        in = std::move(fileIn);
    }
    // Refused before the output file is opened, and the limit also lets the size fit the four
    // header bytes.
    if (originalSize > kMaxOriginalSize) throw ELzrw1Exception(texts.tooLarge());
    if (!UseStream) {
        auto fileOut = openOutputFile(OutputFile);
        file = fileOut.get();
        out = std::move(fileOut);
    }

    uint8_t header[8];
    std::memcpy(header, magic, 4);
    putLe(header + 4, static_cast<uint32_t>(originalSize), 4);
    checkWrite(out->write(header, 4), 4, texts);
    checkWrite(out->write(header + 4, 4), 4, texts);
    const BodyResult body = mode == TCompressMode::Fast ? compressLzrw(*m_lzr, *in, *out, buffers, texts)
                                                        : compressLzh(*m_lzh, *in, *out, buffers, texts);
    // An input that changed size while it was read would leave a header that lies.
    if (body.bytesIn != originalSize) throw ELzrw1Exception(texts.readError());
    // Reached only when the whole body is written and its input count agrees; any exception before
    // this leaves the file uncommitted.
    if (file && !file->commit()) throw ELzrw1Exception(texts.writeError());
    return static_cast<int32_t>(8 + body.bytesOut);
}

// Reads the mark and the size, then decodes the body the mark names; CompressMode plays no part.
// Returns the number of decoded bytes.
int32_t Tlzrw1::Decompress() {
    Buffers buffers = allocBuffers(kNoBuffers);
    const Texts texts{UseStream, InputFile, OutputFile};

    std::unique_ptr<Input> in;
    std::unique_ptr<Output> out;
    FileOutput* file = nullptr;
    if (UseStream) {
        checkStreamPositions(InputStream, OutputStream);
        in = std::make_unique<StreamInput>(*InputStream);
        out = std::make_unique<StreamOutput>(*OutputStream);
    } else {
        in = openInputFile(InputFile);
        auto fileOut = openOutputFile(OutputFile);
        file = fileOut.get();
        out = std::move(fileOut);
    }

    uint8_t header[8];
    // An input shorter than the mark is a read error, while four other bytes mean there is no
    // valid header.
    checkRead(in->read(header, 4), 4, texts);
    const bool lzh = std::memcmp(header, kMagicLzh, 4) == 0;
    if (!lzh && std::memcmp(header, kMagicLzrw, 4) != 0) throw ELzrw1Exception(texts.noHeader());
    int64_t bytesIn = 4;
    checkRead(in->read(header + 4, 4), 4, texts);
    bytesIn += 4;
    // A stored size with its top bit set turns negative here and is refused by the next test.
    const int32_t size = static_cast<int32_t>(getLe(header + 4, 4));
    if (size < 0 || size > kMaxOriginalSize) throw ELzrw1Damaged(texts.damaged());

    const int64_t bytesOut = lzh ? decompressLzh(*m_lzh, size, *in, *out, buffers, texts, bytesIn)
                                 : decompressLzrw(*m_lzr, size, *in, *out, buffers, texts, bytesIn);
    if (file && !file->commit()) throw ELzrw1Exception(texts.writeError());
    return static_cast<int32_t>(bytesOut);
}

// Estimates how well the fast coder would do by compressing two pieces, from about one third and
// two thirds of the input, and discarding the result. It recommends Fast if they shrink below
// Threshold percent, otherwise Good, and leaves the reason in Caption.
TCompressMode Tlzrw1::Advise() {
    Caption = UseStream ? "Guessing the best compression mode for the inputstream"
                        : "Guessing the best compression mode for : " + InputFile;
    std::vector<uint8_t> raw;
    std::vector<uint8_t> coded;
    try {
        raw.resize(kBufferSize);
        coded.resize(kBufferSize);
    } catch (const std::bad_alloc&) {
        throw ELzrw1Exception("Lzrw1 advise : Error getting I/O buffers");
    }

    FileInput file;
    int64_t size = 0;
    int64_t remembered = -1;
    // The size first, then the input is prepared, as in Compress.
    if (UseStream) {
        size = InputStream ? InputStream->size() : -1;
        if (size < 0) throw ELzrw1Exception("Lzrw1 advise : can not get size of inputstream !");
        // Remembered before any sampling moves the stream, so Compress can afterwards read from
        // where the caller left it.
        remembered = InputStream->seek(0, ByteStream::Origin::Current);
        if (remembered < 0) throw ELzrw1Exception("Lzrw1 edvise : can not initialize the input stream!");
    } else {
        const std::string sizeError = "Lzrw1 advise : can not get the size of : " + InputFile;
        if (regularFileSize(InputFile) < 0) throw ELzrw1Exception(sizeError);
        if (!file.open(InputFile)) throw ELzrw1Exception("Lzrw1 advise : can open input file : " + InputFile);
        size = file.size();
        if (size < 0) throw ELzrw1Exception(sizeError);
    }
    // Puts the stream back where the caller had it, whatever happens below.
    struct Restore {
        ByteStream* stream;
        int64_t position;
        ~Restore() {
            // Runs on return and on exception alike; in file form the pointer is null and nothing
            // is moved.
            if (stream) stream->seek(position, ByteStream::Origin::Beginning);
        }
    } restore{UseStream ? InputStream : nullptr, remembered};

    if (size < kAdviseSmallInput) {
        CompressMode = TCompressMode::Good;
        Caption = "Lzrw1 recommends GOOD compression :  small file !!";
        return TCompressMode::Good;
    }

    int64_t sampled = 0;
    int64_t codedTotal = 0;
    // For a size of 300000 the samples start at 98304 and 196608. Offsets count from the beginning
    // of the input, not from the caller's position.
    for (const int64_t offset : {(size / 3) & kSampleMask, (2 * size / 3) & kSampleMask}) {
        int64_t n = 0;
        if (UseStream) {
            if (InputStream->seek(offset, ByteStream::Origin::Beginning) != offset)
                throw ELzrw1Exception("Lzrw1 edvise : can not initialize the input stream!");
            // Wrapped in StreamInput to get the repeated reads that fill a whole piece.
            n = StreamInput(*InputStream).read(raw.data(), Tlzrw1::kPieceSize);
            if (n < 0) throw ELzrw1Exception("Lzrw1 advise : input stream read error !");
        } else {
            n = file.readAt(offset, raw.data(), Tlzrw1::kPieceSize);
            if (n < 0) throw ELzrw1Exception("Lzrw1 advise : read error on input file : " + InputFile);
        }
        sampled += n;
        // Adds up the coded lengths alone, without the two length bytes a block has in the
        // container.
        codedTotal += m_lzr->CompressBlock(raw.data(), coded.data(), static_cast<std::size_t>(n));
    }
    // Guards against dividing by 0 when both samples came back empty. The division truncates:
    // 30000 of 65536 gives 45.
    const int64_t percent = sampled > 0 ? codedTotal * 100 / sampled : 100;
    // Compares the totals rather than the truncated percentage. A result exactly at the threshold
    // gets Good, as do empty samples.
    if (codedTotal < sampled * Threshold / 100) {
        Caption = "Lzrw1 recommends FAST compression : " + std::to_string(percent) + "%.";
        return TCompressMode::Fast;
    }
    Caption = "Lzrw1 recommends GOOD compression : " + std::to_string(percent) + "%.";
    return TCompressMode::Good;
}

// Runs the stream form on memory streams. An exception from Compress passes to the caller and the
// partial output is dropped with the local stream.
std::vector<uint8_t> compressBytes(std::span<const uint8_t> input, TCompressMode mode) {
    MemoryStream in(input);
    MemoryStream out;
    Tlzrw1 coder;
    coder.UseStream = true;
    coder.CompressMode = mode;
    coder.InputStream = &in;
    coder.OutputStream = &out;
    coder.Compress();
    return out.takeBytes();
}

// Needs no mode, since the container names its coder. The decoded bytes are moved out, so a large
// result is not copied.
std::vector<uint8_t> decompressBytes(std::span<const uint8_t> container) {
    MemoryStream in(container);
    MemoryStream out;
    Tlzrw1 coder;
    coder.UseStream = true;
    coder.InputStream = &in;
    coder.OutputStream = &out;
    coder.Decompress();
    return out.takeBytes();
}

}  // namespace compressor
