#include "viewer/core/point_pass.h"

#include <cmath>
#include <limits>

#include "vna/reflection_math.h"
#include "platform/text/rounding.h"

namespace viewer {
namespace {

long double finiteOrInfinity(long double v) {
    return std::isnan(v) ? std::numeric_limits<long double>::infinity() : v;
}

void reindexMarker(int32_t& index, long double& freqMhz, int32_t s, int32_t e, int32_t n) {
    if (index < 0) return;   // cleared: frequency 0 is no marker, even on a sweep from 0 kHz
    index = MarkerIndexFor(freqMhz, s, e, n);
    if (index < 0) freqMhz = 0;
}

}  // namespace

int32_t DecodeWord(uint8_t low, uint8_t high) {
    const int32_t h = (high >= 1 && high <= 3) ? 256 * high : 0;
    return low + h;
}

long double PointFrequencyMhz(int32_t startKhz, int32_t endKhz, int32_t count, int32_t i) {
    const int32_t span = endKhz - startKhz;
    const int32_t denom = count * 1000;
    return (long double)span / (long double)denom * (long double)i + (long double)startKhz / 1000.0L;
}

int32_t MarkerIndexFor(long double freqMhz, int32_t startKhz, int32_t endKhz, int32_t count) {
    const long double s = (long double)startKhz / 1000.0L;
    const long double e = (long double)endKhz / 1000.0L;
    if (freqMhz < s || freqMhz > e) return -1;
    const long double step = (long double)(endKhz - startKhz) / (long double)(count * 1000);
    if (step == 0) return 0;
    const int64_t index = platform::roundHalfEven((freqMhz - s) / step);
    return index > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : int32_t(index);
}

void ComputePoint(TVNAEntry& e, long double rlCalDb, long double phaseFactor) {
    e.Rl = (long double)e.RawMag * kRlScale - kRlBaseDb + rlCalDb;
    e.Rho = vna::reflectionMagnitude(e.Rl);
    e.Phase = (long double)e.RawPhase * phaseFactor;
    const vna::Reflection g = vna::reflectionComponents(e.Rho, e.Phase);
    const vna::SeriesImpedance zs = vna::seriesImpedance(g);
    e.Xs = finiteOrInfinity(zs.xs);
    e.Rs = finiteOrInfinity(zs.rs);
    e.Swr = finiteOrInfinity(vna::standingWaveRatio(e.Rho));
    e.Z = finiteOrInfinity(vna::impedanceMagnitude(e.Rs, e.Xs));
}

void RunPointPass(const PointPassInput& in, MarkerState& markers, TVNAList& list) {
    const int32_t s = in.StartKhz, e = in.EndKhz, n = in.StepCount;
    long double min = kLowestSwrLimit;
    list.ClearEntries();
    list.Reserve(std::size_t(n > 0 ? n : 0));
    // The markers' indexes depend only on the range, not on the point.
    if (n > 0) {
        reindexMarker(markers.Marker1Index, markers.Marker1FreqMhz, s, e, n);
        reindexMarker(markers.Marker2Index, markers.Marker2FreqMhz, s, e, n);
    }
    for (int32_t i = 0; i < n; ++i) {
        TVNAEntry* p = list.NewEntry();
        p->Frequency = PointFrequencyMhz(s, e, n, i);
        const uint8_t* b = in.Reply + 4 * std::size_t(i);
        p->RawPhase = DecodeWord(b[0], b[1]);
        p->RawMag = DecodeWord(b[2], b[3]);
        ComputePoint(*p, in.RlCalDb, in.PhaseFactor);
        // A tie moves the index on, so the last of equal points is the lowest (the analyser
        // keeps the first). The index is not reset before the pass: a sweep in which no point
        // reaches the limit leaves the previous one, as the viewer always did.
        if (p->Swr <= min) {
            min = p->Swr;
            markers.LowestSwrIndex = i;
        }
    }
}

}  // namespace viewer
