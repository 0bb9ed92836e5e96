// What users of the uploader wait for, against the serial line itself:
//  - the answer to one page request, target '!' to the last byte of the frame, through the
//    real main window on a pseudo-terminal; compared with the frame's wire time at 115200 bit/s;
//  - loading a 128 KiB flash HEX file; compared with the wire time of the image at 115200 bit/s.
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "uploader/core/hex_loader.h"
#include "uploader/core/tests/hex_text.h"
#include "uploader/ui/main_window.h"
#include "platform/serial/pseudo_terminal.h"

namespace {

constexpr double LineBitsPerByte = 10.0;  // 8N1
constexpr double LineBitPerSecond = 115200.0;

std::string tempDir() {
    char pattern[] = "/tmp/uploader-bench-XXXXXX";
    return ::mkdtemp(pattern);
}

std::vector<std::uint8_t> randomImage(std::size_t n) {
    std::mt19937 rng(3);
    std::vector<std::uint8_t> m(n);
    for (auto& b : m) b = static_cast<std::uint8_t>(rng());
    return m;
}

void BM_PageAnswerLatency(benchmark::State& state) {
    const std::uint32_t pageBytes = static_cast<std::uint32_t>(state.range(0));
    const char pageLetter = pageBytes == 128 ? 'S' : pageBytes == 256 ? 'T' : 'U';
    const std::string dir = tempDir();
    const std::string hexPath = dir + "/flash.hex";
    uploader::testing::WriteTextFile(hexPath, uploader::testing::HexOfImage(randomImage(131072), 0, 131071));

    platform::PseudoTerminal target;
    target.linkTo(dir + "/avr");
    uploader::ui::Settings settings(QString::fromStdString(dir + "/Viverav.ini"));
    settings.WriteString("File", "LastFlashFileName", QString::fromStdString(hexPath));
    settings.WriteString("Comm", "CommPort", "COM3");
    settings.WriteString("Comm", "CommSpeed", "115200");
    settings.writeComMap({{3, dir + "/avr"}});
    platform::CatalogueSources onlyMapped;
    onlyMapped.systemPorts = false;
    onlyMapped.extraFromEnvironment = false;
    uploader::ui::TForm1 window(settings, onlyMapped);
    window.show();

    const std::size_t frameBytes = pageBytes + 3;
    auto request = [&](const std::string& bytes, std::size_t answerBytes) {
        target.writeAll(bytes);
        std::size_t got = 0;
        while (got < answerBytes) {
            QCoreApplication::processEvents();
            got += target.readSome(std::chrono::milliseconds(0)).size();
        }
    };
    request(std::string(">") + pageLetter, 1);
    std::uint32_t pages = 131072 / pageBytes, sent = 0;
    double total = 0;  // seconds spent in answered requests
    for (auto _ : state) {
        if (sent == pages) {
            state.PauseTiming();
            request("!", 2);  // end of the phase
            request(">", 1);
            sent = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        request("!", frameBytes);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        ++sent;
    }
    // Below 1: the uploader answers faster than the line can carry the answer.
    const double wireSeconds = frameBytes * LineBitsPerByte / LineBitPerSecond;
    state.counters["wire_us"] = wireSeconds * 1e6;
    state.counters["latency_to_wire"] = state.iterations() ? total / state.iterations() / wireSeconds : 0;
    std::filesystem::remove_all(dir);
}

void BM_LoadFlashHex128K(benchmark::State& state) {
    const std::string dir = tempDir();
    const std::string path = dir + "/flash.hex";
    uploader::testing::WriteTextFile(path, uploader::testing::HexOfImage(randomImage(131072), 0, 131071));
    uploader::FlashImageData image;
    for (auto _ : state) {
        const bool ok = uploader::LoadFlashHex(path, image, [](const std::string&) {});
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 131072);
    state.counters["image_wire_s"] = 131072 * LineBitsPerByte / LineBitPerSecond;  // the peer: the line itself
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_PageAnswerLatency)->Arg(128)->Arg(512)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFlashHex128K)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
