// Host time of one sweep at 1002 points (ComputeMeasures + DrawGraph with every read-out:
// both markers, the SWR minimum with its big read-out, the memo line), reported as a
// percentage of the time the same sweep spends on the wire at 115200 bit/s:
// command bytes plus 4 x 1002 reply bytes, 10 bits per byte (8N1). Goal: below 1 %.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <memory>

#include "analyser/core/colours.h"
#include "analyser/core/compute_measures.h"
#include "analyser/core/language.h"
#include "analyser/core/sweep_engine.h"
#include "analyser/core/variables.h"
#include "analyser/render/draw_graph.h"

namespace {

using namespace analyser;

constexpr double kBitsPerSecond = 115200;
constexpr double kBitsPerByte = 10;
constexpr double kGoalPercent = 1.0;

double wireSeconds(const Variables& v) {
    const int points = v.Samples + 2;
    const double stepHz = std::round((double(v.FEndHz) - v.FStartHz) / v.Samples);
    const std::string command = sweepCommandText(
        false, DdsWord(v.FStartHz, v.Multiplier, v.DdsFactor), points,
        DdsWord(stepHz, v.Multiplier, v.DdsFactor));
    return (double(command.size()) + 4.0 * points) * kBitsPerByte / kBitsPerSecond;
}

// 1000 intervals (1002 points) of an antenna-like reply: the phase word sweeps through
// its range twice, the magnitude dips in the middle.
std::unique_ptr<Variables> sweepOf1002Points(int windowWidth, int windowHeight) {
    auto v = std::make_unique<Variables>();
    setDefaultColours(*v);
    v->Samples = 1000;
    v->FStartHz = 1000000;
    v->FEndHz = 180000000;
    v->StepHz = 179000;
    v->GraphWidth = windowWidth - 130;
    v->GraphHeight = windowHeight - 180;
    v->LangText[LangSlot::Phase] = "Phase";
    v->LangText[LangSlot::Legend] = "Legende";
    for (int i = 0; i < v->Samples + 2; ++i) {
        v->RawPhase[i] = uint16_t(511.5 + 511.5 * std::sin(i * 0.0126));
        v->RawMag[i] = uint16_t(300 + 250 * std::exp(-std::pow((i - 500) / 60.0, 2)));
        v->CalSweepRef[i] = int16_t(344 - 40 - i / 50);
        v->CalSweepTra[i] = int16_t(344 - 60);
    }
    return v;
}

enum class Work { ComputeAndDraw, ComputeOnly, DrawOnly };

void sweepHostTime(benchmark::State& state, int windowWidth, int windowHeight, bool print, Work work) {
    auto v = sweepOf1002Points(windowWidth, windowHeight);
    v->PrintFlag = print;
    GraphControls controls;
    controls.TraceZ = controls.TracePhase = controls.TraceRs = controls.TraceXS = true;
    controls.MTracer50ohms = true;
    controls.TraceM1 = controls.TraceM2 = controls.TraceMini = controls.GrosSWR = true;
    controls.MainWindowActive = true;
    v->M1Index = 300;
    v->M2Index = 700;
    v->MemoOn = true;
    v->MemoRatio = 3;
    ComputeMeasures(*v);
    GraphReadouts readouts;

    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (work != Work::DrawOnly) ComputeMeasures(*v);
        if (work != Work::ComputeOnly) {
            QImage image = DrawGraph(*v, controls, &readouts);
            benchmark::DoNotOptimize(image.constBits());
            benchmark::DoNotOptimize(readouts.Boxes.data());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double wire = wireSeconds(*v);
    const double perSweep = seconds / double(state.iterations());
    const double percent = perSweep / wire * 100;
    state.counters["wire_ms"] = wire * 1000;
    state.counters["host_ms"] = perSweep * 1000;
    state.counters["host_pct_of_wire"] = percent;
    state.counters["goal_pct"] = kGoalPercent;
    if (work == Work::ComputeAndDraw && percent >= kGoalPercent) state.SetLabel("ABOVE GOAL");
}

}  // namespace

// The goal applies to the full sweep (compute and draw); the two parts alone show where
// the time goes.
BENCHMARK_CAPTURE(sweepHostTime, screen_800x570, 800, 570, false, Work::ComputeAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweepHostTime, screen_1920x1080, 1920, 1080, false, Work::ComputeAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweepHostTime, printer_1170x826, 800, 570, true, Work::ComputeAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweepHostTime, compute_only, 800, 570, false, Work::ComputeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweepHostTime, draw_only_800x570, 800, 570, false, Work::DrawOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Fonts need a QGuiApplication; nothing is shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
