#include "analyser/core/compute_measures.h"

#include "vna/reflection_math.h"

#include <algorithm>
#include <cmath>

namespace analyser {

long double pointLossDb(int rawMag, int cal, bool vna1Mode) {
    long double loss = static_cast<long double>(rawMag + cal) * 60.0L / 1023.0L - kLossOffsetDb;
    if (vna1Mode) loss -= kVna1OffsetDb;
    return loss;
}

void smoothDirections(bool* dir, int samples) {
    for (int j = 1; j <= samples - 1; ++j) {
        if (dir[j - 1] == dir[j + 1] && dir[j] != dir[j - 1]) dir[j] = dir[j - 1];
    }
    dir[0] = dir[1];
    dir[samples] = dir[samples - 1];
}

void ComputeMeasures(Variables& v) {
    const int samples = std::clamp<int>(v.Samples, kMinSamples, kMaxSamples);
    long double previousAngle = 0;
    // First point whose angle differs from the point before; until then the direction
    // is unknown and must not come from flags an earlier sweep left behind.
    int firstTurn = 0;

    for (int i = 0; i <= samples; ++i) {
        v.FreqHz[i] = static_cast<double>(i * static_cast<long double>(v.StepHz) + v.FStartHz);
        v.PhaseDeg[i] = static_cast<double>(v.RawPhase[i] * 180.0L / 1023.0L);
        const int cal = v.TransmissionMode ? v.CalSweepTra[i] : v.CalSweepRef[i];
        v.LossDb[i] = static_cast<double>(pointLossDb(v.RawMag[i], cal, v.Vna1Mode));

        // rho, re and im are kept as 64-bit values, as every stored result.
        const double rho = static_cast<double>(vna::reflectionMagnitude(v.LossDb[i]));
        v.SwrRatio[i] = static_cast<double>(vna::standingWaveRatio(rho));
        const vna::Reflection exact = vna::reflectionComponents(rho, v.PhaseDeg[i]);
        const vna::Reflection g{static_cast<double>(exact.re), static_cast<double>(exact.im)};
        const vna::SeriesImpedance z = vna::seriesImpedance(g);
        v.XsOhm[i] = static_cast<double>(z.xs + kReactanceFloorOhm);
        v.RsOhm[i] = static_cast<double>(z.rs);
        v.LMicroH[i] = static_cast<double>(1e6L * v.XsOhm[i] / (kTwoPi * v.FreqHz[i]));
        v.CPicoF[i] = static_cast<double>(1e12L / (kTwoPi * v.XsOhm[i] * v.FreqHz[i]));
        v.ZAbsOhm[i] = static_cast<double>(vna::impedanceMagnitude(v.RsOhm[i], v.XsOhm[i]));
        if (v.LossDb[i] < 0) v.LossDb[i] = 0;

        const long double angle = std::atan2(static_cast<long double>(g.im), static_cast<long double>(g.re));
        if (i >= 2) {
            if (angle != previousAngle && firstTurn == 0) firstTurn = i;
            if (angle < previousAngle) v.ReactanceDir[i] = true;
            else if (angle > previousAngle) v.ReactanceDir[i] = false;
            else v.ReactanceDir[i] = firstTurn != 0 && v.ReactanceDir[i - 1];
        }
        previousAngle = angle;
    }
    // A flat start takes the direction of the first turn (a sweep without any turn keeps
    // the rising flag). The first angle change is measured at point 2; points 0 and 1
    // take its direction instead of whatever an earlier computation left there.
    for (int i = 2; i < firstTurn; ++i) v.ReactanceDir[i] = v.ReactanceDir[firstTurn];
    v.ReactanceDir[0] = v.ReactanceDir[1] = v.ReactanceDir[2];

    smoothDirections(v.ReactanceDir, samples);

    if (!v.PhaseHalfRange) {
        for (int i = 0; i <= samples; ++i) {
            if (!v.ReactanceDir[i]) {
                v.PhaseDeg[i] = -v.PhaseDeg[i];
                v.XsOhm[i] = -v.XsOhm[i];
            }
        }
    }
}

}  // namespace analyser
