// What users of the uploader wait for, against the serial line itself.
//
// BM_ProgramFlashImage: the real main window on a pseudo-terminal programs a 128 KiB flash
// image for a target that runs in its own thread: the target asks for every page with '!'
// and times each answer, from its request to the last byte of the frame. One iteration is
// one whole flash phase (the log starts empty at '>' and grows a line per page).
// Counters, each as a share of the wire time at 115200 bit/s (10 bits a byte):
//   first_page, middle_page, last_page  host time per page, median over 32 pages there,
//                                       against the frame's wire time;
//   whole_image                         host time of the phase against the wire time of
//                                       all its frames;
//   window_cpu                          processor time of the window's thread per page
//                                       (what the host spends, without the waits of a
//                                       busy machine's scheduler), against a frame's wire time.
// Goal: flat from first to last page; under 2 % with 128-byte pages, under 5 % with 32.
//
// BM_LoadFlashHex128K: loading the 128 KiB HEX file, against the image's wire time.
#include <QApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "uploader/core/hex_loader.h"
#include "uploader/core/tests/hex_text.h"
#include "uploader/ui/main_window.h"
#include "platform/serial/pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double LineBitsPerByte = 10.0;  // 8N1
constexpr double LineBitPerSecond = 115200.0;
constexpr std::uint32_t ImageBytes = 131072;
constexpr std::size_t MedianWindow = 32;

double wireSeconds(std::size_t bytes) { return bytes * LineBitsPerByte / LineBitPerSecond; }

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

// The target's side of one flash phase; returns the seconds from each '!' to the last
// byte of its answer. Throws std::runtime_error when an answer is not the page asked for.
std::vector<double> targetSession(platform::PseudoTerminal& line, std::uint32_t pageBytes, char pageLetter) {
    auto awaitBytes = [&](std::size_t count) {
        std::string got;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (got.size() < count) {
            if (Clock::now() > deadline) throw std::runtime_error("the uploader stopped answering");
            got += line.readSome(std::chrono::milliseconds(100), count - got.size());
        }
        return got;
    };
    line.writeAll(">");
    if (awaitBytes(1) != "<") throw std::runtime_error("no '<' for '>'");
    // Mega168-like letters with room for the image: 256k of flash, 128 words of boot section.
    line.writeAll(std::string("M") + pageLetter + "aq");

    const std::uint32_t pages = ImageBytes / pageBytes;
    std::vector<double> seconds(pages);
    for (std::uint32_t page = 0; page < pages; ++page) {
        const auto asked = Clock::now();
        line.writeAll("!");
        const std::string frame = awaitBytes(pageBytes + 3);
        seconds[page] = std::chrono::duration<double>(Clock::now() - asked).count();
        if (static_cast<std::uint8_t>(frame[0]) != (page >> 8) || static_cast<std::uint8_t>(frame[1]) != (page & 0xFF))
            throw std::runtime_error("page " + std::to_string(page) + " answered with another page");
    }
    line.writeAll("!");
    if (awaitBytes(2) != "\xFF\xFF") throw std::runtime_error("the phase did not end after the last page");
    return seconds;
}

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double medianOf(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_ProgramFlashImage(benchmark::State& state) {
    const std::uint32_t pageBytes = static_cast<std::uint32_t>(state.range(0));
    const char pageLetter = pageBytes == 32 ? 'Q' : pageBytes == 64 ? 'R' : pageBytes == 128 ? 'S' : 'T';
    const std::string dir = tempDir();
    const std::string hexPath = dir + "/flash.hex";
    uploader::test::WriteTextFile(hexPath, uploader::test::HexOfImage(randomImage(ImageBytes), 0, ImageBytes - 1));

    platform::PseudoTerminal line;
    line.linkTo(dir + "/avr");
    uploader::ui::Settings settings(QString::fromStdString(dir + "/Viverav.ini"));
    settings.WriteString("File", "LastFlashFileName", QString::fromStdString(hexPath));
    settings.WriteString("Comm", "CommPort", "COM3");
    settings.WriteString("Comm", "CommSpeed", "115200");
    settings.writeComMap({{3, dir + "/avr"}});
    platform::CatalogueSources onlyMapped;
    onlyMapped.systemPorts = false;
    onlyMapped.extraFromEnvironment = false;
    onlyMapped.byIdDirectory.clear();
    uploader::ui::TForm1 window(settings, onlyMapped);
    window.show();
    if (!window.ComPort1.isOpen()) {
        state.SkipWithError("the window could not open its port");
        std::filesystem::remove_all(dir);
        return;
    }

    const std::uint32_t pages = ImageBytes / pageBytes;
    std::vector<double> pageSeconds(pages, 0.0);  // summed over the iterations
    double phaseSeconds = 0, windowCpuSeconds = 0;
    for (auto _ : state) {
        std::vector<double> seconds;
        std::string failure;
        QEventLoop loop;
        std::thread target([&] {
            try {
                seconds = targetSession(line, pageBytes, pageLetter);
            } catch (const std::exception& e) {
                failure = e.what();
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        const double cpuBefore = threadCpuSeconds();
        loop.exec();
        windowCpuSeconds += threadCpuSeconds() - cpuBefore;
        target.join();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        double total = 0;
        for (std::uint32_t page = 0; page < pages; ++page) {
            pageSeconds[page] += seconds[page];
            total += seconds[page];
        }
        phaseSeconds += total;
        state.SetIterationTime(total);
    }

    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        const double frameWire = wireSeconds(pageBytes + 3);
        auto shareAt = [&](std::uint32_t first) {
            std::vector<double> around(pageSeconds.begin() + first, pageSeconds.begin() + first + MedianWindow);
            return medianOf(around) / n / frameWire;
        };
        state.counters["first_page"] = shareAt(0);
        state.counters["middle_page"] = shareAt(pages / 2 - MedianWindow / 2);
        state.counters["last_page"] = shareAt(pages - MedianWindow);
        state.counters["whole_image"] = phaseSeconds / n / (pages * frameWire);
        state.counters["window_cpu"] = windowCpuSeconds / n / pages / frameWire;
        state.counters["frame_wire_us"] = frameWire * 1e6;
    }
    std::filesystem::remove_all(dir);
}

void BM_LoadFlashHex128K(benchmark::State& state) {
    const std::string dir = tempDir();
    const std::string path = dir + "/flash.hex";
    uploader::test::WriteTextFile(path, uploader::test::HexOfImage(randomImage(ImageBytes), 0, ImageBytes - 1));
    uploader::FlashImageData image;
    for (auto _ : state) {
        const bool ok = uploader::LoadFlashHex(path, image, [](const std::string&) {}) == uploader::HexLoad::Loaded;
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * ImageBytes);
    state.counters["image_wire_s"] = wireSeconds(ImageBytes);  // the peer: the line itself
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_ProgramFlashImage)->Arg(32)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFlashHex128K)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
