#pragma once
// The window's point pass: raw sweep reply -> points, lowest SWR, marker re-indexing.
#include <cstdint>

#include "viewer/core/vna_list.h"

namespace viewer {

inline constexpr long double kPhaseFactor = 0.17578125L;   // degrees per count, 180/1024
inline constexpr long double kRlScale = 0.05859375L;       // dB per count, 60/1024
inline constexpr long double kRlBaseDb = 20.0L;             // subtracted from every return loss
inline constexpr long double kLowestSwrLimit = 99999.0L;    // a point must reach this to count

// Markers and the lowest point; an index of -1 means none. A cleared marker has index -1
// and frequency 0; a marker on a point at 0 MHz keeps its index, which tells them apart.
struct MarkerState {
    int32_t Marker1Index = -1;
    int32_t Marker2Index = -1;
    long double Marker1FreqMhz = 0;
    long double Marker2FreqMhz = 0;
    int32_t LowestSwrIndex = -1;
};

struct PointPassInput {
    int32_t StartKhz = 0;          // S of the sweep that produced the reply
    int32_t EndKhz = 0;            // E
    int32_t StepCount = 0;         // N, 1..4000
    const uint8_t* Reply = nullptr;   // 4 x N bytes
    long double RlCalDb = -0.9L;
    long double PhaseFactor = kPhaseFactor;
};

// Raw words of one sample: high bytes 1..3 count 256 each; any other high byte adds 0.
int32_t DecodeWord(uint8_t low, uint8_t high);

// Frequency of point i in MHz.
long double PointFrequencyMhz(int32_t startKhz, int32_t endKhz, int32_t count, int32_t i);

// Index of a marker at freqMhz, or -1 when it lies outside [S, E]. A sweep whose start
// equals its end has no step: a marker on that frequency takes point 0.
int32_t MarkerIndexFor(long double freqMhz, int32_t startKhz, int32_t endKhz, int32_t count);

// Fills e's quantities from its raw words. A point at exactly rho = 1 has an infinite
// SWR (and, at 0 degrees, infinite Rs, Xs and Z); no quantity is ever NaN.
void ComputePoint(TVNAEntry& e, long double rlCalDb, long double phaseFactor);

// Rebuilds list from the reply, re-indexes the markers (clearing those out of range) and
// moves LowestSwrIndex to the last point of lowest SWR at or below 99999.
void RunPointPass(const PointPassInput& in, MarkerState& markers, TVNAList& list);

}  // namespace viewer
