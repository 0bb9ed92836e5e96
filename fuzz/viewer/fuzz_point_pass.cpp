// The viewer's point pass on any reply bytes, range and markers: one point per sample,
// each with the words its bytes give (high bytes 1..3 count 256 each, others nothing) and
// no NaN in any quantity; a marker is kept on its frequency and names the point nearest
// to it (N for the last half step), or is cleared (index -1, frequency 0) when the range
// no longer holds it; the lowest point is the last one of least SWR at or below 99999.
// Input: start and end in kHz (3 bytes each), N (2 bytes), two markers (index byte, the
// marker is set when it is below 128, and a 2-byte frequency in units of 10 kHz), the
// return-loss calibration byte, then the reply (zeros past the input's end).
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "viewer/core/point_pass.h"

using namespace viewer;
using fuzzsupport::InputReader;
using fuzzsupport::require;

namespace {

int32_t word(uint8_t low, uint8_t high) { return low + (high >= 1 && high <= 3 ? 256 * high : 0); }

struct Marker {
    int32_t index;
    long double freq;
};

void requireMarker(const Marker& before, int32_t index, long double freq, int32_t s, int32_t e, int32_t n) {
    if (before.index < 0) {
        require(index == before.index && freq == before.freq);   // a cleared marker stays so
        return;
    }
    const bool inRange = before.freq >= s / 1000.0L && before.freq <= e / 1000.0L;
    if (!inRange) {
        require(index == -1 && freq == 0);
        return;
    }
    require(freq == before.freq && index >= 0 && index <= n);
    if (s == e) {
        require(index == 0);
        return;
    }
    // Nearest point: no other point lies closer to the marker's frequency.
    const long double at = std::fabs(PointFrequencyMhz(s, e, n, index) - freq);
    for (const int32_t other : {index - 1, index + 1})
        if (other >= 0 && other <= n) require(at <= std::fabs(PointFrequencyMhz(s, e, n, other) - freq) * (1 + 1e-12L));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in{data, size};
    const int32_t s = int32_t(in.take(3) % 1000001), e = int32_t(in.take(3) % 1000001);
    const int32_t n = 1 + int32_t(in.take(2) % 4000);
    Marker before[2];
    for (Marker& m : before) {
        const uint32_t index = in.take(1);
        m.index = index < 128 ? int32_t(index) : -1;
        m.freq = m.index < 0 ? 0 : in.take(2) / 100.0L;
    }
    const long double rlCal = (int32_t(in.take(1)) - 128) / 10.0L;
    std::vector<uint8_t> reply(4 * std::size_t(n), 0);
    for (std::size_t i = 0; i < reply.size() && !in.atEnd(); ++i) reply[i] = in.byte();

    MarkerState markers;
    markers.Marker1Index = before[0].index;
    markers.Marker1FreqMhz = before[0].freq;
    markers.Marker2Index = before[1].index;
    markers.Marker2FreqMhz = before[1].freq;
    markers.LowestSwrIndex = 5;   // what the last pass left
    TVNAList list;
    list.NewEntry();   // and its points
    RunPointPass({s, e, n, reply.data(), rlCal, kPhaseFactor}, markers, list);

    require(list.Count() == n);
    long double least = kLowestSwrLimit;
    int32_t lowest = 5;
    for (int32_t i = 0; i < n; ++i) {
        const TVNAEntry& p = *list.GetEntry(i);
        const uint8_t* b = reply.data() + 4 * i;
        require(p.RawPhase == word(b[0], b[1]) && p.RawMag == word(b[2], b[3]));
        for (const long double q : {p.Frequency, p.Rho, p.Phase, p.Swr, p.Rl, p.Xs, p.Rs, p.Z}) require(!std::isnan(q));
        require(std::isfinite(p.Frequency) && p.Rho >= 0 && p.Swr >= 1 && p.Rs >= 0 && p.Xs >= 0 && p.Z >= 0);
        if (i > 0) {
            const long double previous = list.GetEntry(i - 1)->Frequency;
            require(s < e ? p.Frequency > previous : s > e ? p.Frequency < previous : p.Frequency == previous);
        }
        if (p.Swr <= least) {
            least = p.Swr;
            lowest = i;
        }
    }
    require(markers.LowestSwrIndex == lowest);
    requireMarker(before[0], markers.Marker1Index, markers.Marker1FreqMhz, s, e, n);
    requireMarker(before[1], markers.Marker2Index, markers.Marker2FreqMhz, s, e, n);
    return 0;
}
