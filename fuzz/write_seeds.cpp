// Writes the seeds of real size of the decoder targets into fuzz/seeds: sweep and
// calibration files as the analyser saves them, of sweeps of the emulated instrument's
// loads, and containers and LZH streams of a series of such sweeps, long enough that the
// decoder rebuilds its Huffman tree (the root count reaches 0x8000 only after about
// 32 000 symbols, some 25 sweeps); and the same records in the container's stored form and
// as bare record heads, whose fields the fuzzer edits directly. Also INI files for every
// target that reads INI text, with values past the reader's cut of 2047 bytes. Each file
// stays under the targets' -max_len. Run by hand when a format changes:
// write_fuzz_seeds <fuzz/seeds>.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "analyser/compress/lzh.h"
#include "analyser/compress/lzrw1.h"
#include "analyser/core/bands.h"
#include "analyser/core/calibration.h"
#include "analyser/core/calibration_record.h"
#include "analyser/core/colours.h"
#include "analyser/core/sweep_record.h"
#include "emulators/dizuvoz/load_model.h"
#include "fuzz/analyser/stored_container.h"

using namespace analyser;

namespace {

using Bytes = std::vector<uint8_t>;

struct Sweep {
    dizuvoz::Load load;
    bool transmission;
    uint16_t samples;
    uint32_t startHz, endHz;
};

// The model's words with the few counts of noise of a real detector, the same on every run.
dizuvoz::SampleWords wordsAt(const dizuvoz::LoadModel& model, bool transmission, double hz) {
    static std::mt19937 noise(2008);
    const auto noisy = [](uint16_t word) {
        return static_cast<uint16_t>(std::clamp(word + static_cast<int>(noise() % 5) - 2, 0, 1023));
    };
    const dizuvoz::SampleWords w = dizuvoz::wordsFor(transmission ? model.transmission(hz) : model.reflection(hz));
    return {noisy(w.phase), noisy(w.mag)};
}

double pointHz(uint32_t startHz, uint32_t endHz, int samples, int i) {
    return startHz + (static_cast<double>(endHz) - startHz) * i / samples;
}

// The open port's reflection and the through path, as a calibration takes them.
CalibrationRecord calibrationRecord() {
    CalibrationRecord r;
    r.Magic = CalibrationRecord::kMagic;
    const uint32_t minHz = 100000, maxHz = 60000000;
    dizuvoz::LoadModel open{.load = dizuvoz::Load::Open};
    dizuvoz::LoadModel through{.load = dizuvoz::Load::Attenuator, .attenuatorDb = 0.0};
    for (int k = 1; k <= CalibrationRecord::kEntries; ++k) {
        const double hz = pointHz(minHz, maxHz, CalibrationRecord::kEntries, k);
        r.ReflectionCal[k - 1] = calibrationEntry(wordsAt(open, false, hz).mag, false);
        r.TransmissionCal[k - 1] = calibrationEntry(wordsAt(through, true, hz).mag, false);
    }
    r.ReflectionDone = r.TransmissionDone = 1;
    return r;
}

SweepRecord sweepRecord(const Sweep& s, const CalibrationRecord& cal) {
    SweepRecord r;
    r.Magic = SweepRecord::kMagic;
    r.FStartHz = s.startHz;
    r.FEndHz = s.endHz;
    r.Samples = s.samples;
    r.TransmissionMode = s.transmission;
    r.Marker1 = static_cast<int16_t>(s.samples / 3);
    r.TraceSWR = r.TraceRL = r.TracePhase = 1;
    const dizuvoz::LoadModel model{.load = s.load};
    for (int i = 0; i <= s.samples; ++i) {
        const dizuvoz::SampleWords w = wordsAt(model, s.transmission, pointHz(s.startHz, s.endHz, s.samples, i));
        r.RawPhase[i] = w.phase;
        r.RawMag[i] = w.mag;
        const int k = 1 + i * (CalibrationRecord::kEntries - 1) / s.samples;
        r.CalSweepRef[i] = cal.reflection(k);
        r.CalSweepTra[i] = cal.transmission(k);
    }
    return r;
}

const Sweep kSweeps[] = {
    {dizuvoz::Load::Antenna, false, 1000, 1000000, 30000000},
    {dizuvoz::Load::FiftyOhm, false, 500, 100000, 60000000},
    {dizuvoz::Load::Cable, false, 1000, 1000000, 50000000},
    {dizuvoz::Load::Attenuator, true, 1000, 100000, 60000000},
    {dizuvoz::Load::Open, false, 200, 3000000, 4000000},
    {dizuvoz::Load::Short, false, 800, 500000, 45000000},
    {dizuvoz::Load::Antenna, false, 1000, 13000000, 15500000},
    {dizuvoz::Load::Cable, true, 1000, 100000, 60000000},
};

Bytes lzhStream(const Bytes& input) {
    Bytes out;
    std::size_t pos = 0;
    compressor::TLZH().Encode(
        [&](uint8_t* b, uint16_t, uint16_t& n) {
            n = pos < input.size() ? 1 : 0;
            if (n) *b = input[pos++];
        },
        [&](const uint8_t* b, uint16_t n, uint16_t& done) {
            out.insert(out.end(), b, b + n);
            done = n;
        });
    return out;
}

// Values around the INI reader's cut of 2047 bytes: text of any length, and numbers whose
// 2048th character would change what they read as.
std::string longText(std::size_t length, char first = 'a') {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(first + i % 26);
    return text;
}
std::string longNumber(const std::string& sign, const std::string& digits) {
    return sign + std::string(2048 - sign.size() - digits.size(), '0') + digits;
}

void write(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", file.c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fuzz_seeds <fuzz/seeds folder>\n");
        return 2;
    }
    const std::filesystem::path seeds = argv[1];
    const CalibrationRecord cal = calibrationRecord();
    write(seeds / "fuzz_calibration_file" / "real_open_and_through", encodeCalibrationFile(cal));

    Bytes series;   // three rounds of every sweep, one after the other
    for (int round = 0; round < 3; ++round)
        for (const Sweep& s : kSweeps) {
            const auto record = sweepRecordBytes(sweepRecord(s, cal));
            series.insert(series.end(), record.begin(), record.end());
        }
    const auto one = [&](int k) { return encodeSweepFile(sweepRecord(kSweeps[k], cal)); };
    write(seeds / "fuzz_sweep_file" / "real_antenna_1000", one(0));
    write(seeds / "fuzz_sweep_file" / "real_fifty_ohm_500", one(1));
    write(seeds / "fuzz_sweep_file" / "real_attenuator_transmission", one(3));
    write(seeds / "fuzz_container" / "real_sweep_file", one(2));
    write(seeds / "fuzz_container" / "real_calibration_file", encodeCalibrationFile(cal));
    // A file that goes on past its record: the loaders decode all of it, then take the record.
    const Bytes seriesFile = compressor::compressBytes(series, compressor::TCompressMode::Good);
    write(seeds / "fuzz_container" / "sweep_series_good", seriesFile);
    write(seeds / "fuzz_sweep_file" / "sweep_series", seriesFile);
    write(seeds / "fuzz_calibration_file" / "sweep_series", seriesFile);
    const Bytes fourSweeps(series.begin(), series.begin() + 4 * sizeof(SweepRecord));   // two pieces and a half
    write(seeds / "fuzz_container" / "sweeps_fast", compressor::compressBytes(fourSweeps, compressor::TCompressMode::Fast));

    // A sweep's reply from the emulated antenna: for fuzz_sweep_reply (flags, samples less
    // 10, start in 100 kHz, span in kHz, then pieces of at most 100 bytes, each after its
    // length) and for fuzz_point_pass (start and end in kHz, points, markers, calibration).
    const dizuvoz::LoadModel antenna{.load = dizuvoz::Load::Antenna};
    const auto reply = [&](uint32_t startHz, uint32_t endHz, int points) {
        std::string bytes;
        for (int i = 0; i < points; ++i) bytes += dizuvoz::sampleBytes(wordsAt(antenna, false, pointHz(startHz, endHz, points, i)));
        return Bytes(bytes.begin(), bytes.end());
    };
    {
        Bytes input = {2, 90, 0, 9};   // step compensated, 100 samples, from 1 MHz
        const uint16_t span = 28999;   // to 30 MHz
        input.push_back(static_cast<uint8_t>(span >> 8));
        input.push_back(static_cast<uint8_t>(span));
        const Bytes words = reply(1000000, 30000000, 102);
        for (std::size_t at = 0; at < words.size(); at += 100) {
            const std::size_t n = std::min<std::size_t>(100, words.size() - at);
            input.push_back(static_cast<uint8_t>(n));
            input.insert(input.end(), words.begin() + at, words.begin() + at + n);
        }
        write(seeds / "fuzz_sweep_reply" / "antenna_100_in_pieces", input);
    }
    {
        Bytes input = {0xE8, 0x03, 0x00, 0x30, 0x75, 0x00, 0xF3, 0x01};   // 1000 to 30000 kHz, 500 points
        input.insert(input.end(), {3, 0x8C, 0x05, 0xFF, 119});          // M1 at 14.2 MHz, M2 cleared, -0.9 dB
        const Bytes words = reply(1000000, 30000000, 500);
        input.insert(input.end(), words.begin(), words.end());
        write(seeds / "fuzz_point_pass" / "antenna_500", input);
    }

    // fuzz_lzh reads the size to decode from its first three bytes.
    Bytes stream = {static_cast<uint8_t>(series.size()), static_cast<uint8_t>(series.size() >> 8),
                    static_cast<uint8_t>(series.size() >> 16)};
    const Bytes body = lzhStream(series);
    stream.insert(stream.end(), body.begin(), body.end());
    write(seeds / "fuzz_lzh" / "sweep_series", stream);
    // Twenty sweep files compressed once more: nearly every symbol a literal, so the rebuild
    // comes after some 33 KB of output and each run stays short.
    Bytes files;
    for (int k = 0; k < 20; ++k) {
        const Bytes file = one(k % 8);
        files.insert(files.end(), file.begin(), file.end());
    }
    Bytes recoded = {static_cast<uint8_t>(files.size()), static_cast<uint8_t>(files.size() >> 8),
                     static_cast<uint8_t>(files.size() >> 16)};
    const Bytes recodedBody = lzhStream(files);
    recoded.insert(recoded.end(), recodedBody.begin(), recodedBody.end());
    write(seeds / "fuzz_lzh" / "sweep_files_recoded", recoded);

    // Last, so that the noise of the seeds above stays as it was.
    // Markers at the edges of what the loader takes, one step from what it refuses: the
    // last point with the other marker at 0, the first point with the other off.
    SweepRecord edges = sweepRecord(kSweeps[0], cal);
    edges.Marker1 = static_cast<int16_t>(edges.Samples);
    edges.Marker2 = 0;
    write(seeds / "fuzz_sweep_file" / "stored_antenna_markers_at_the_ends",
          fuzzsupport::storedContainer(sweepRecordBytes(edges)));
    const auto head = [](const SweepRecord& r) {
        const auto bytes = sweepRecordBytes(r);
        return Bytes(bytes.begin(), bytes.begin() + offsetof(SweepRecord, RawPhase));
    };
    write(seeds / "fuzz_sweep_file" / "record_head_1000_markers_at_the_ends", head(edges));
    SweepRecord fewest = sweepRecord({dizuvoz::Load::Open, false, 10, 3000000, 4000000}, cal);
    fewest.Marker1 = 0;
    fewest.Marker2 = SweepRecord::kMarkerOff;
    fewest.RlOffsetDb = -1.5f;
    write(seeds / "fuzz_sweep_file" / "record_head_10_marker_first", head(fewest));
    write(seeds / "fuzz_calibration_file" / "stored_open_and_through",
          fuzzsupport::storedContainer(calibrationRecordBytes(cal)));
    const auto calBytes = calibrationRecordBytes(cal);
    write(seeds / "fuzz_calibration_file" / "record_head_open_and_through",
          Bytes(calBytes.begin(), calBytes.begin() + offsetof(CalibrationRecord, ReflectionCal) + 32));

    // INI files with values past the cut, one for each target that reads INI text.
    const auto text = [&](const std::filesystem::path& file, const std::string& content) {
        write(file, Bytes(content.begin(), content.end()));
    };
    text(seeds / "fuzz_ini_file" / "long_values",
         "[Long]\nText=" + longText(2100) + "\nNumber=" + longNumber("", "12") + "\n[Other]\nKey=short\n");
    text(seeds / "fuzz_ini_file" / "long_values_at_the_cut",
         "[Long]\nAt The Cut=" + longText(2047, 'A') + "\nBlanks At The Cut=" + longText(2040) +
             std::string(20, ' ') + "end\n");
    text(seeds / "fuzz_ini_file" / "long_write_crlf",
         "[Long]\r\nNumber=" + longNumber("$", "1F") + "\r\nKey=short\r\n" + std::string(1, '\0') + "Long" +
             std::string(1, '\0') + "Key" + std::string(1, '\0') + longText(2100));
    std::string bands = "[Bands]\n";
    for (int row = kFirstBandRow; row <= kLastBandRow; ++row)
        for (int column = 0; column < BandColumnCount; ++column)
            bands += bandKey(row, column) + "=" +
                     (row == 1 && column == 0   ? "1.7" + longText(2100)
                      : row == 2 && column == 1 ? "3.9" + std::string(2045, '0')
                                                : builtInBandText(row, column, '.')) +
                     "\n";
    text(seeds / "fuzz_bands_file" / "long_cells", bands);
    text(seeds / "fuzz_colours_file" / "long_numbers",
         "[Color SCR]\nSwr=" + longNumber("", "12") + "\nZ=" + longNumber("$", "FF") + "\n");
    text(seeds / "fuzz_colours_file" / "long_numbers_signed_crlf",
         "[Color PRN]\r\nRL=" + longNumber("-", "7") + "\r\nBottom=" + longNumber("0x", "80") + "\r\n");
    text(seeds / "fuzz_settings_file" / "long_values",
         "[Configure]\nForm Left=" + longNumber("", "12") + "\n[Serial Devices]\nCOM3=/dev/" + longText(2100) + "\n");
    text(seeds / "fuzz_settings_file" / "long_language_and_port",
         "[Configure]\nLanguage=" + longText(2100) + ".lng\nComPort=" + longNumber("", "3") + "\n");
    text(seeds / "fuzz_language_path" / "long_values",
         "[Configure]\nLanguage=English.lng" + std::string(2100, ' ') + "x\nComPort=" + longNumber("", "5") + "\n");
    return 0;
}
