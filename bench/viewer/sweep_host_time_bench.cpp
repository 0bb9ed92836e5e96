// Host time per sweep of the viewer (point pass and plot) at the largest sweep, 4000
// points, against the wire time of its reply at 115200 bit/s. The counter
// "host_per_wire" is the host time as a fraction of the wire time: below 1 the window
// keeps up with the instrument.
#include <chrono>
#include <cstdlib>
#include <vector>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "viewer/core/plot_geometry.h"
#include "viewer/core/point_pass.h"
#include "viewer/core/sweep_command.h"
#include "viewer/ui/plot_painter.h"

using namespace viewer;

namespace {

constexpr int32_t kPoints = 4000;
constexpr double kBitsPerByte = 10;   // 8N1: start, 8 data, stop
constexpr double kBaud = 115200;

double wireSeconds(int32_t points) {
    const std::string command = SweepCommandText(100, 30000, points, DdsKhzFactorFor(400000000));
    return (double(command.size()) + 4.0 * points) * kBitsPerByte / kBaud;
}

std::vector<uint8_t> resonantReply(int32_t n) {
    std::vector<uint8_t> r(4 * std::size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const int phase = (i * 1023) / n;
        const int mag = 200 + (700 * std::abs(i - n / 2)) / n;
        r[4 * i] = uint8_t(phase & 0xff);
        r[4 * i + 1] = uint8_t(phase >> 8);
        r[4 * i + 2] = uint8_t(mag & 0xff);
        r[4 * i + 3] = uint8_t(mag >> 8);
    }
    return r;
}

// Host time per sweep over wire time per sweep, a plain ratio.
void setRatio(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    const double perSweep = std::chrono::duration<double>(spent).count() / double(state.iterations());
    state.counters["host_per_wire"] = perSweep / wireSeconds(kPoints);
    state.counters["wire_ms"] = wireSeconds(kPoints) * 1000;
}

void BM_PointPass(benchmark::State& state) {
    const auto reply = resonantReply(kPoints);
    PointPassInput in{100, 30000, kPoints, reply.data()};
    MarkerState markers;
    markers.Marker1Index = 10;
    markers.Marker1FreqMhz = 5;
    TVNAList list;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        RunPointPass(in, markers, list);
        benchmark::DoNotOptimize(markers.LowestSwrIndex);
    }
    setRatio(state, std::chrono::steady_clock::now() - t0);
}
BENCHMARK(BM_PointPass)->Unit(benchmark::kMillisecond);

// What the window does for every reply: the pass, axes, all six curves, the marker lines.
void BM_PointPassAndPlot(benchmark::State& state) {
    const auto reply = resonantReply(kPoints);
    PointPassInput in{100, 30000, kPoints, reply.data()};
    MarkerState markers;
    TVNAList list;
    CurveChoice all{true, true, true, true, true, true};
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        RunPointPass(in, markers, list);
        QImage image = NewPlotImage(776, 410);
        DrawAxes(image);
        DrawCurves(image, list, all);
        QImage shown = image.copy();
        DrawMarkerLines(shown, markers, kPoints);
        benchmark::DoNotOptimize(shown.constBits());
    }
    setRatio(state, std::chrono::steady_clock::now() - t0);
}
BENCHMARK(BM_PointPassAndPlot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts for the scale texts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
