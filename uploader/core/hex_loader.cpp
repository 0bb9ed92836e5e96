#include "uploader/core/hex_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uploader {

namespace {

constexpr int kLineBufferBytes = 512;  // 511 characters plus the terminating zero

struct LoadTexts {
    const char* open;
    const char* noColon;
    const char* badRecord;
    const char* outOfRange;
    const char* noEndRecord;  // followed by the number of the last line
    const char* empty;
    const char* ok;
};

const LoadTexts kFlashTexts{"Open Flash Hex File",
                           "Error in Flash Hex File Line ",
                           "Error in Flash Hex File Line ",
                           "Flash Hex File Out Of Range ",
                           "No End Record in Flash Hex File After Line ",
                           "Flash Hex File Empty",
                           "Flash Hex File OK "};
const LoadTexts kEepromTexts{"Open EEprom Hex File",
                            "Error in File Hex EEprom Line ",
                            "Error in Hex EEprom File Line ",
                            "EEprom Hex File Out Of Range ",
                            "No End Record in EEprom Hex File After Line ",
                            "EEprom Hex File Empty",
                            "EEprom Hex File OK "};

// Where the loader puts data bytes; one for each memory.
struct Target {
    std::uint8_t* image;
    std::uint8_t* present;  // null for flash
    std::uint32_t size;
    std::uint32_t* min;
    std::uint32_t* max;
    bool checkAddressField;  // EEPROM: a record address above 1000 hex ends the load
};

// Opens a regular file for reading; null for anything else, so a FIFO or a device
// can neither block nor feed the loader endlessly.
std::FILE* openRegularFile(const std::string& path) {
    if (path.empty()) return nullptr;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

// Reads byte fields (two hex digits each) of one record line and keeps its 8-bit sum.
class RecordReader {
public:
    RecordReader(const char* line, std::size_t length) : m_line(line), m_length(length) {}
    bool next(std::uint8_t& value) {
        if (m_pos + 2 > m_length) return false;
        value = static_cast<std::uint8_t>(HexDigit(m_line[m_pos]) * 16 + HexDigit(m_line[m_pos + 1]));
        m_pos += 2;
        m_sum = static_cast<std::uint8_t>(m_sum + value);
        return true;
    }
    std::uint8_t sum() const { return m_sum; }

private:
    const char* m_line;
    std::size_t m_length;
    std::size_t m_pos = 1;  // after the ':'
    std::uint8_t m_sum = 0;
};

enum class LineResult { Next, End, BadRecord, OutOfRange };

LineResult parseRecord(const char* line, std::size_t length, std::uint64_t& base, const Target& t) {
    RecordReader r(line, length);
    std::uint8_t count = 0, addressHigh = 0, addressLow = 0, type = 0;
    if (!r.next(count) || !r.next(addressHigh) || !r.next(addressLow)) return LineResult::BadRecord;
    const std::uint32_t address = addressHigh * 256u + addressLow;
    if (t.checkAddressField && address > t.size) return LineResult::OutOfRange;
    if (!r.next(type)) return LineResult::BadRecord;

    switch (type) {
    case 0x00:
        for (unsigned i = 0; i < count; ++i) {
            std::uint8_t value = 0;
            if (!r.next(value)) return LineResult::BadRecord;
            const std::uint64_t at = base + address + i;
            if (at >= t.size) return LineResult::OutOfRange;
            const auto a = static_cast<std::uint32_t>(at);
            t.image[a] = value;
            if (t.present) t.present[a] = 1;
            if (a < *t.min) *t.min = a;
            if (a > *t.max) *t.max = a;
        }
        break;
    case 0x01:
        return LineResult::End;
    case 0x02:
    case 0x04: {
        std::uint8_t high = 0, low = 0;
        if (!r.next(high) || !r.next(low)) return LineResult::BadRecord;
        const std::uint64_t v = high * 256u + low;
        base = type == 0x02 ? v * 16 : v * 65536;
        break;
    }
    default:
        // Start addresses and unknown records: skip their data, keep them in the sum.
        for (unsigned i = 0; i < count; ++i) {
            std::uint8_t skipped = 0;
            if (!r.next(skipped)) return LineResult::BadRecord;
        }
        break;
    }
    std::uint8_t checksum = 0;
    if (!r.next(checksum)) return LineResult::BadRecord;
    return r.sum() == 0 ? LineResult::Next : LineResult::BadRecord;
}

// Lines as fgets gives them: up to size - 1 characters, through the first LF.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual bool next(char* line, int size) = 0;  // false at the end
    virtual bool failed() const = 0;              // stopped by a read error
};

class FileLines : public LineSource {
public:
    explicit FileLines(std::FILE* f) : m_f(f) {}
    ~FileLines() override { std::fclose(m_f); }
    bool next(char* line, int size) override { return std::fgets(line, size, m_f) != nullptr; }
    bool failed() const override { return std::ferror(m_f) != 0; }

private:
    std::FILE* m_f;
};

class TextLines : public LineSource {
public:
    explicit TextLines(std::string_view text) : m_text(text) {}
    bool next(char* line, int size) override {
        if (m_text.empty()) return false;
        std::size_t n = std::min(m_text.size(), static_cast<std::size_t>(size - 1));
        const std::size_t lf = m_text.substr(0, n).find('\n');
        if (lf != std::string_view::npos) n = lf + 1;
        std::memcpy(line, m_text.data(), n);
        line[n] = '\0';
        m_text.remove_prefix(n);
        return true;
    }
    bool failed() const override { return false; }

private:
    std::string_view m_text;
};

HexLoad load(LineSource& lines, const Target& t, const LoadTexts& texts, const LogFunction& log) {
    log(texts.open);

    std::memset(t.image, 0xFF, t.size);
    if (t.present) std::memset(t.present, 0, t.size);
    *t.min = kNoAddress;
    *t.max = 0;

    std::uint64_t base = 0;
    unsigned long lineNumber = 0;
    char line[kLineBufferBytes];
    while (lines.next(line, sizeof line)) {
        ++lineNumber;
        // The record ends at the line end (LF or CR LF); nothing after the checksum matters.
        const std::size_t length = std::strcspn(line, "\r\n");
        if (line[0] != ':') {
            log(texts.noColon + std::to_string(lineNumber));
            return HexLoad::Broken;
        }
        switch (parseRecord(line, length, base, t)) {
        case LineResult::Next:
            break;
        case LineResult::End: {
            const std::uint32_t count = *t.min == kNoAddress ? 0 : *t.max - *t.min + 1;
            log(texts.ok + std::to_string(count) + " Bytes");
            return HexLoad::Loaded;
        }
        case LineResult::BadRecord:
            log(texts.badRecord + std::to_string(lineNumber));
            return HexLoad::Broken;
        case LineResult::OutOfRange:
            log(texts.outOfRange);
            return HexLoad::Broken;
        }
    }
    if (lines.failed()) {
        // A read error is not the end of the file: the rest of the image is unknown.
        log(texts.badRecord + std::to_string(lineNumber + 1));
        return HexLoad::Broken;
    }
    // A file cut short would program part of a firmware: it is refused, and the log says
    // where it stops.
    log(lineNumber == 0 ? std::string(texts.empty) : texts.noEndRecord + std::to_string(lineNumber));
    return HexLoad::NoEndRecord;
}

}  // namespace

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

namespace {

Target flashTarget(FlashImageData& image) {
    return {image.FlashImage.data(), nullptr, kFlashImageBytes, &image.FlashMin, &image.FlashMax, false};
}

Target eepromTarget(EepromImageData& image) {
    return {image.EepromImage.data(), image.EepromPresent.data(), kEepromImageBytes,
            &image.EepromMin, &image.EepromMax, true};
}

HexLoad loadFile(const std::string& path, const Target& t, const LoadTexts& texts, const LogFunction& log) {
    std::FILE* f = openRegularFile(path);
    if (!f) return HexLoad::Unopened;
    FileLines lines(f);
    return load(lines, t, texts, log);
}

HexLoad loadText(std::string_view text, const Target& t, const LoadTexts& texts, const LogFunction& log) {
    TextLines lines(text);
    return load(lines, t, texts, log);
}

}  // namespace

HexLoad LoadFlashHex(const std::string& path, FlashImageData& image, const LogFunction& log) {
    return loadFile(path, flashTarget(image), kFlashTexts, log);
}

HexLoad LoadEEpromHex(const std::string& path, EepromImageData& image, const LogFunction& log) {
    return loadFile(path, eepromTarget(image), kEepromTexts, log);
}

HexLoad LoadFlashHexText(std::string_view text, FlashImageData& image, const LogFunction& log) {
    return loadText(text, flashTarget(image), kFlashTexts, log);
}

HexLoad LoadEEpromHexText(std::string_view text, EepromImageData& image, const LogFunction& log) {
    return loadText(text, eepromTarget(image), kEepromTexts, log);
}

}  // namespace uploader
