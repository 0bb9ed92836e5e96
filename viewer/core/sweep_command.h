#pragma once
// The viewer's sweep request: reflection mode, start and step as DDS words formed from
// the kHz range and the point count, lines ended by a carriage return alone.
#include <cstdint>
#include <string>

namespace viewer {

inline constexpr int32_t kMaxStepCount = 4000;                  // points per sweep
inline constexpr std::size_t kMaxReplyBytes = 4 * kMaxStepCount; // 4 bytes per point
inline constexpr long double kDdsCountsKhzNumerator = 4294967296000.0L;   // 2^32 x 1000

// DDS counts per kHz for a synthesiser clock in Hz (> 0).
long double DdsKhzFactorFor(int32_t ddsClockHz);

struct SweepWords {
    int64_t Start = 0;   // DDS word of the first point
    int64_t Step = 0;    // DDS word added per point; negative when end < start
};

// start word = Round(start x factor); step word = Round((end - start) x factor / count),
// halves to even; count > 0.
SweepWords ComputeSweepWords(int32_t startKhz, int32_t endKhz, int32_t count, long double factor);

// "0\r" start "\r" count "\r" step "\r"
std::string SweepCommandText(int32_t startKhz, int32_t endKhz, int32_t count, long double factor);

}  // namespace viewer
