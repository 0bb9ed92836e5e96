#pragma once
// The SweepRecord of a .dizuVOZ data file and its compressed form, without any file
// I/O (sweep_file.h reads and writes the files). No toolkit: the fuzz target links it.
//
// A data file is the compressed container ("!HZL", original size 8040, LZH body) of
// one 8040-byte SweepRecord, little-endian. It keeps the raw words and the calibration
// values taken for each point, not the computed values: a loaded sweep is recomputed.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analyser/core/variables.h"

namespace analyser {

static_assert(std::endian::native == std::endian::little,
              "SweepRecord is read and written as little-endian bytes");

// Field names are those of the main window's controls the bytes come from.
struct SweepRecord {
    static constexpr int32_t kMagic = 30092008;       // same value as the calibration record
    static constexpr int kPoints = kMaxSamples + 1;   // points 0..1000
    static constexpr int16_t kMarkerOff = -1;

    int32_t Magic = 0;
    uint32_t FStartHz = 0;            // Hz
    uint32_t FEndHz = 0;              // Hz
    uint16_t Samples = 0;             // intervals, 10..1000; points 0..Samples are stored
    uint8_t TransmissionMode = 0;     // 0 reflection, 1 transmission
    uint8_t Pad1 = 0;
    int16_t Marker1 = kMarkerOff;     // M1Index while TraceM1 is checked, else -1
    int16_t Marker2 = kMarkerOff;     // M2Index while TraceM2 is checked, else -1
    uint8_t TraceSWR = 0;             // curve shown: 0 or 1
    uint8_t TraceZ = 0;
    uint8_t TraceRL = 0;
    uint8_t TracePhase = 0;
    uint8_t TraceRs = 0;
    uint8_t TraceXS = 0;
    uint8_t Echelle30 = 0;            // 1: 30 dB loss scale, 0: 60 dB
    uint8_t Pad2 = 0;
    float RlOffsetDb = 0;             // the number typed in EditCalageRl, dB
    uint16_t RawPhase[kPoints] = {};
    uint16_t RawMag[kPoints] = {};
    int16_t CalSweepRef[kPoints] = {};
    int16_t CalSweepTra[kPoints] = {};
};
static_assert(sizeof(SweepRecord) == 8040);
static_assert(offsetof(SweepRecord, Samples) == 12);
static_assert(offsetof(SweepRecord, Marker1) == 16);
static_assert(offsetof(SweepRecord, TraceSWR) == 20);
static_assert(offsetof(SweepRecord, Echelle30) == 26);
static_assert(offsetof(SweepRecord, RlOffsetDb) == 28);
static_assert(offsetof(SweepRecord, RawPhase) == 32);
static_assert(offsetof(SweepRecord, RawMag) == 2034);
static_assert(offsetof(SweepRecord, CalSweepRef) == 4036);
static_assert(offsetof(SweepRecord, CalSweepTra) == 6038);

inline constexpr const char* kSweepFileIncompatible = "dizuVOZ file incompatible !";
// Our containers hold a few kilobytes; a larger file is not one of them.
inline constexpr std::size_t kMaxDataFileBytes = 1024 * 1024;

struct GraphControls;   // graph_switches.h

// The record of the current sweep: cleared, then the magic, range, mode, the markers and
// the kept switches as `shown` has them (kGraphSwitches), the offset (EditCalageRl as a
// number) and points 0..Samples of the four arrays. v.Samples must lie in 10..1000.
SweepRecord makeSweepRecord(const Variables& v, const GraphControls& shown, float rlOffsetDb);

// True when a loader takes the record: our magic, Samples in 10..1000, each marker -1 or
// within 0..Samples, and a finite offset (neither NaN nor infinite).
bool isAcceptableSweepRecord(const SweepRecord& record);

std::vector<uint8_t> sweepRecordBytes(const SweepRecord& record);

// The file content: the record in a Good (LZH) container. Throws compressor::CompressError
// only when the coder cannot get its memory.
std::vector<uint8_t> encodeSweepFile(const SweepRecord& record);

// The record of a file's content, or nothing when the file is refused: larger than
// kMaxDataFileBytes, not a container, a damaged container (either coder), content shorter
// than a record, or a record that isAcceptableSweepRecord refuses. Content past the
// record's 8040 bytes is not read. A taken record comes back with its pad bytes and its
// array entries above Samples cleared, so two files of the same sweep load the same.
std::optional<SweepRecord> decodeSweepFile(std::span<const uint8_t> content);

// The two halves of a load that touch the shared state; the window runs the mode switch
// (MTransmission or MAntenne) between them and applies the display bytes after it.
// Range: FStartHz, FEndHz, Samples, TransmissionMode.
void restoreSweepRange(Variables& v, const SweepRecord& record);
// Markers that are on (M1Index, M2Index; a marker that is off keeps its index, cut to
// Samples so that it stays within the loaded sweep), the loss
// scale RLScale, points 0..Samples of RawPhase, RawMag, CalSweepRef and CalSweepTra, and
// RecalcCal := true so the next live sweep takes the calibration afresh. The window then
// sets StepHz (ShowStep), the switches (restoreSweepSwitches) and the offset edit, and
// recomputes.
void restoreSweepPoints(Variables& v, const SweepRecord& record);
// The switches a data file keeps, as the record has them: the markers on unless -1, and
// the kept bytes (not 0 = on). The other switches of `shown` stay as they are.
void restoreSweepSwitches(const SweepRecord& record, GraphControls& shown);

}  // namespace analyser
