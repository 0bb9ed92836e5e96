/*
 * Turns a kHz range and a point count into the text request for one sweep, with one
 * caller-supplied factor scaling both the start and the step.
 */
#include "viewer/core/sweep_command.h"

#include "platform/text/rounding.h"

namespace viewer {

long double DdsKhzFactorFor(int32_t ddsClockHz) {
    return kDdsCountsKhzNumerator / (long double)ddsClockHz;
}

SweepWords ComputeSweepWords(int32_t startKhz, int32_t endKhz, int32_t count, long double factor) {
    SweepWords w;
    w.Start = platform::roundHalfEven((long double)startKhz * factor);
    // Widened before subtracting, so no pair of ends overflows; 30000 to 100 gives -29900, hence a
    // negative step word.
    const int64_t span = int64_t(endKhz) - int64_t(startKhz);
    w.Step = platform::roundHalfEven((long double)span * factor / (long double)count);
    return w;
}

std::string SweepCommandText(int32_t startKhz, int32_t endKhz, int32_t count, long double factor) {
    const SweepWords w = ComputeSweepWords(startKhz, endKhz, count, factor);
    return "0\r" + std::to_string(w.Start) + "\r" + std::to_string(count) + "\r" +
           std::to_string(w.Step) + "\r";
}

}  // namespace viewer
