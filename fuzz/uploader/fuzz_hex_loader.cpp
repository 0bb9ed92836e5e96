// The Intel HEX loader on any text, as flash and as EEPROM. Every outcome is logged with
// its texts; the image is reset by each load, nothing lies outside the stored range, and
// what loads comes back the same when written out as HEX and loaded again. A record whose
// sum is wrong is refused at its line: every record line the load took (or 32 spread over
// them), its checksum changed, ends the load of the text up to it there, with the message
// for that line. (Written out, every sum is right: only this finds a sum left unchecked.)
// And the other way round: the input's bytes, written out as well-formed HEX at an address
// and in records of a size the input chooses, load as exactly those bytes there (only this
// finds a loader that refuses or misplaces what it should take).
#include "uploader/core/hex_loader.h"
#include "uploader/core/tests/hex_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace uploader;
using namespace uploader::test;

namespace {

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// "<prefix><n>" with n a line number from 1.
bool isLineError(const std::string& s, std::string_view prefix) {
    if (!startsWith(s, prefix) || s.size() == prefix.size() || s[prefix.size()] == '0') return false;
    return s.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

struct Texts {
    const char* open;
    std::vector<const char*> lineErrors;
    const char* badRecord;   // the one of lineErrors for a wrong sum
    const char* outOfRange;
    const char* noEndRecord;
    const char* empty;
    const char* ok;
};

// One "open" line, then the result: OK with the stored range's size, or one error.
void checkLog(const std::vector<std::string>& log, HexLoad result, std::uint32_t min, std::uint32_t max,
              const Texts& t) {
    if (log.size() != 2 || log[0] != t.open) std::abort();
    if (result == HexLoad::Loaded) {
        const std::uint32_t count = min == kNoAddress ? 0 : max - min + 1;
        if (log[1] != t.ok + std::to_string(count) + " Bytes") std::abort();
        return;
    }
    if (result == HexLoad::NoEndRecord) {
        if (log[1] != t.empty && !isLineError(log[1], t.noEndRecord)) std::abort();
        return;
    }
    if (result != HexLoad::Broken) std::abort();
    bool known = log[1] == t.outOfRange;
    for (const char* prefix : t.lineErrors) known = known || isLineError(log[1], prefix);
    if (!known) std::abort();
}

// The lines as the loader reads them: at most 511 characters, through the first LF.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t n = std::min<std::size_t>(text.size(), 511);
        if (const std::size_t lf = text.substr(0, n).find('\n'); lf != std::string_view::npos) n = lf + 1;
        lines.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return lines;
}

// The byte whose two digits start at `at`; the line holds them.
unsigned fieldAt(std::string_view line, std::size_t at) { return HexDigit(line[at]) * 16u + HexDigit(line[at + 1]); }

// The record as the loader reads it ends at the first CR, LF or NUL.
bool isEndRecord(std::string_view line) {
    return line.substr(0, line.find_first_of(std::string_view("\r\n\0", 3))).size() >= 9 && line[0] == ':' &&
           fieldAt(line, 7) == 0x01;
}

// Where the low digit of a taken record's checksum is: after count data bytes, two for
// the address records.
std::size_t checksumLowDigit(std::string_view line) {
    const unsigned type = fieldAt(line, 7);
    return 10 + 2 * (type == 0x02 || type == 0x04 ? 2 : fieldAt(line, 1));
}

// Record lines the load took before the line it stopped at (none known when it went out
// of range).
std::size_t recordsTaken(const std::vector<std::string_view>& lines, HexLoad result, const std::string& last,
                         const Texts& t) {
    if (result == HexLoad::Loaded)
        return static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(), isEndRecord) - lines.begin());
    if (result == HexLoad::NoEndRecord) {
        if (last != (lines.empty() ? std::string(t.empty) : t.noEndRecord + std::to_string(lines.size()))) std::abort();
        return lines.size();
    }
    for (const char* prefix : t.lineErrors)
        if (isLineError(last, prefix)) return std::stoul(last.substr(std::string_view(prefix).size())) - 1;
    return 0;
}

template <typename Load>
void checkWrongSums(std::string_view text, HexLoad result, const std::string& last, const Texts& t, Load load) {
    const std::vector<std::string_view> lines = linesOf(text);
    const std::size_t taken = recordsTaken(lines, result, last, t), tries = std::min<std::size_t>(taken, 32);
    for (std::size_t j = 0; j < tries; ++j) {
        const std::size_t i = tries == taken ? j : j * (taken - 1) / (tries - 1);
        const std::size_t start = static_cast<std::size_t>(lines[i].data() - text.data());
        std::string wrong(text.substr(0, start + lines[i].size()));
        char& digit = wrong[start + checksumLowDigit(lines[i])];
        digit = "0123456789ABCDEF"[(HexDigit(digit) + 1) & 15];
        std::vector<std::string> log;
        if (load(wrong, log) != HexLoad::Broken || log.size() != 2 || log[1] != t.badRecord + std::to_string(i + 1))
            std::abort();
    }
}

void checkRange(std::uint32_t min, std::uint32_t max, std::uint32_t size) {
    if (min == kNoAddress ? max != 0 : (min > max || max >= size)) std::abort();
}

void fuzzFlash(std::string_view text) {
    static const Texts texts{"Open Flash Hex File",
                             {"Error in Flash Hex File Line "},
                             "Error in Flash Hex File Line ",
                             "Flash Hex File Out Of Range ",
                             "No End Record in Flash Hex File After Line ",
                             "Flash Hex File Empty",
                             "Flash Hex File OK "};
    auto image = std::make_unique<FlashImageData>();
    std::vector<std::string> log;
    const HexLoad result = LoadFlashHexText(text, *image, [&](const std::string& line) { log.push_back(line); });
    const bool loaded = result == HexLoad::Loaded;
    checkLog(log, result, image->FlashMin, image->FlashMax, texts);
    checkRange(image->FlashMin, image->FlashMax, kFlashImageBytes);
    checkWrongSums(text, result, log[1], texts, [](std::string_view wrong, std::vector<std::string>& got) {
        static auto scratch = std::make_unique<FlashImageData>();
        return LoadFlashHexText(wrong, *scratch, [&](const std::string& line) { got.push_back(line); });
    });
    for (std::uint32_t a = 0; a < kFlashImageBytes; ++a)
        if ((a < image->FlashMin || a > image->FlashMax) && image->FlashImage[a] != 0xFF) std::abort();

    // A load starts from erased flash, whatever the image held.
    auto dirty = std::make_unique<FlashImageData>();
    dirty->FlashImage.fill(0x5A);
    dirty->FlashMin = 7;
    dirty->FlashMax = 9;
    if (LoadFlashHexText(text, *dirty, [](const std::string&) {}) != result || dirty->FlashImage != image->FlashImage ||
        dirty->FlashMin != image->FlashMin || dirty->FlashMax != image->FlashMax)
        std::abort();

    if (!loaded || !image->hasData()) return;
    const std::vector<std::uint8_t> memory(image->FlashImage.begin(), image->FlashImage.end());
    auto again = std::make_unique<FlashImageData>();
    if (LoadFlashHexText(HexOfImage(memory, image->FlashMin, image->FlashMax), *again, [](const std::string&) {}) !=
            HexLoad::Loaded ||
        again->FlashImage != image->FlashImage || again->FlashMin != image->FlashMin || again->FlashMax != image->FlashMax)
        std::abort();
}

void fuzzEeprom(std::string_view text) {
    static const Texts texts{"Open EEprom Hex File",
                             {"Error in File Hex EEprom Line ", "Error in Hex EEprom File Line "},
                             "Error in Hex EEprom File Line ",
                             "EEprom Hex File Out Of Range ",
                             "No End Record in EEprom Hex File After Line ",
                             "EEprom Hex File Empty",
                             "EEprom Hex File OK "};
    EepromImageData image;
    std::vector<std::string> log;
    const HexLoad result = LoadEEpromHexText(text, image, [&](const std::string& line) { log.push_back(line); });
    checkLog(log, result, image.EepromMin, image.EepromMax, texts);
    checkRange(image.EepromMin, image.EepromMax, kEepromImageBytes);
    checkWrongSums(text, result, log[1], texts, [](std::string_view wrong, std::vector<std::string>& got) {
        EepromImageData scratch;
        return LoadEEpromHexText(wrong, scratch, [&](const std::string& line) { got.push_back(line); });
    });
    for (std::uint32_t a = 0; a < kEepromImageBytes; ++a) {
        const bool inRange = a >= image.EepromMin && a <= image.EepromMax;
        if (image.EepromPresent[a] > 1 || (image.EepromPresent[a] && !inRange)) std::abort();
        if (!image.EepromPresent[a] && image.EepromImage[a] != 0xFF) std::abort();
    }
    if (image.hasData() && !(image.EepromPresent[image.EepromMin] && image.EepromPresent[image.EepromMax])) std::abort();

    EepromImageData dirty;
    dirty.EepromImage.fill(0x5A);
    dirty.EepromPresent.fill(1);
    if (LoadEEpromHexText(text, dirty, [](const std::string&) {}) != result || dirty.EepromImage != image.EepromImage ||
        dirty.EepromPresent != image.EepromPresent || dirty.EepromMin != image.EepromMin)
        std::abort();

    if (result != HexLoad::Loaded) return;
    // The supplied bytes only, one record each: the gaps stay absent.
    std::string hex;
    for (std::uint32_t a = 0; a < kEepromImageBytes; ++a)
        if (image.EepromPresent[a]) hex += DataRecord(static_cast<std::uint16_t>(a), {image.EepromImage[a]}) + "\n";
    hex += EndRecord();
    EepromImageData again;
    if (LoadEEpromHexText(hex, again, [](const std::string&) {}) != HexLoad::Loaded || again.EepromImage != image.EepromImage ||
        again.EepromPresent != image.EepromPresent || again.EepromMin != image.EepromMin ||
        again.EepromMax != image.EepromMax)
        std::abort();
}

// The input's first three bytes choose the data records' size and where its bytes go;
// the rest (cut to what fits) is the data.
struct WellFormed {
    std::vector<std::uint8_t> memory;   // the image size, the data in [first, last]
    std::uint32_t first = 0, last = 0;
    std::string hex;
};

WellFormed wellFormed(const std::uint8_t* data, std::size_t size, std::uint32_t imageBytes) {
    WellFormed w;
    if (size < 4) return w;
    const std::uint32_t recordBytes = data[0] % 249 + 1;   // the longest record whose line, LF and all, fits 511
    w.first = (static_cast<std::uint32_t>(data[1]) << 8 | data[2]) * 257 % imageBytes;
    const std::size_t count = std::min<std::size_t>(size - 3, imageBytes - w.first);
    w.last = w.first + static_cast<std::uint32_t>(count) - 1;
    w.memory.assign(imageBytes, 0xFF);
    std::copy_n(data + 3, count, w.memory.begin() + w.first);
    w.hex = HexOfImage(w.memory, w.first, w.last, recordBytes);
    return w;
}

void fuzzWellFormedFlash(const std::uint8_t* data, std::size_t size) {
    const WellFormed w = wellFormed(data, size, kFlashImageBytes);
    if (w.hex.empty()) return;
    static auto image = std::make_unique<FlashImageData>();
    std::vector<std::string> log;
    if (LoadFlashHexText(w.hex, *image, [&](const std::string& line) { log.push_back(line); }) != HexLoad::Loaded ||
        log.back() != "Flash Hex File OK " + std::to_string(w.last - w.first + 1) + " Bytes" ||
        image->FlashMin != w.first || image->FlashMax != w.last ||
        !std::equal(w.memory.begin(), w.memory.end(), image->FlashImage.begin()))
        std::abort();
}

void fuzzWellFormedEeprom(const std::uint8_t* data, std::size_t size) {
    const WellFormed w = wellFormed(data, size, kEepromImageBytes);
    if (w.hex.empty()) return;
    EepromImageData image;
    if (LoadEEpromHexText(w.hex, image, [](const std::string&) {}) != HexLoad::Loaded || image.EepromMin != w.first ||
        image.EepromMax != w.last || !std::equal(w.memory.begin(), w.memory.end(), image.EepromImage.begin()))
        std::abort();
    for (std::uint32_t a = 0; a < kEepromImageBytes; ++a)
        if (image.EepromPresent[a] != (a >= w.first && a <= w.last)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzFlash(text);
    fuzzEeprom(text);
    fuzzWellFormedFlash(data, size);
    fuzzWellFormedEeprom(data, size);
    return 0;
}
