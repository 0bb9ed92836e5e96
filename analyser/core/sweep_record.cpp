#include "analyser/core/sweep_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/core/graph_switches.h"
#include "analyser/core/record_container.h"

namespace analyser {

namespace {

uint8_t flag(bool on) { return on ? 1 : 0; }

bool markerFits(int16_t marker, uint16_t samples) {
    return marker == SweepRecord::kMarkerOff || (marker >= 0 && marker <= samples);
}

// Entries past the sweep carry nothing; clearing them makes a loaded record depend only
// on what the file's sweep holds.
void clearBeyondSamples(SweepRecord& r) {
    const int from = r.Samples + 1;
    std::fill(r.RawPhase + from, r.RawPhase + SweepRecord::kPoints, 0);
    std::fill(r.RawMag + from, r.RawMag + SweepRecord::kPoints, 0);
    std::fill(r.CalSweepRef + from, r.CalSweepRef + SweepRecord::kPoints, 0);
    std::fill(r.CalSweepTra + from, r.CalSweepTra + SweepRecord::kPoints, 0);
    r.Pad1 = 0;
    r.Pad2 = 0;
}

}  // namespace

SweepRecord makeSweepRecord(const Variables& v, const GraphControls& shown, float rlOffsetDb) {
    SweepRecord r;
    r.Magic = SweepRecord::kMagic;
    r.FStartHz = v.FStartHz;
    r.FEndHz = v.FEndHz;
    r.Samples = std::min<uint16_t>(v.Samples, kMaxSamples);
    r.TransmissionMode = flag(v.TransmissionMode);
    r.Marker1 = shown.TraceM1 ? static_cast<int16_t>(v.M1Index) : SweepRecord::kMarkerOff;
    r.Marker2 = shown.TraceM2 ? static_cast<int16_t>(v.M2Index) : SweepRecord::kMarkerOff;
    for (const GraphSwitch& s : kGraphSwitches)
        if (s.kept) r.*s.kept = flag(shown.*s.shown);
    r.RlOffsetDb = rlOffsetDb;
    const int points = r.Samples + 1;
    std::copy_n(v.RawPhase, points, r.RawPhase);
    std::copy_n(v.RawMag, points, r.RawMag);
    std::copy_n(v.CalSweepRef, points, r.CalSweepRef);
    std::copy_n(v.CalSweepTra, points, r.CalSweepTra);
    return r;
}

bool isAcceptableSweepRecord(const SweepRecord& r) {
    // The offset is the record's only floating field. A NaN or infinity would show as text
    // that no edit converts back; a finite one far out of range is set to 0 by the offset
    // edit, as a typed one is.
    return r.Magic == SweepRecord::kMagic && r.Samples >= kMinSamples && r.Samples <= kMaxSamples &&
           markerFits(r.Marker1, r.Samples) && markerFits(r.Marker2, r.Samples) && std::isfinite(r.RlOffsetDb);
}

std::vector<uint8_t> sweepRecordBytes(const SweepRecord& record) {
    std::vector<uint8_t> bytes(sizeof(SweepRecord));
    std::memcpy(bytes.data(), &record, sizeof(SweepRecord));   // the layout is the stored one
    return bytes;
}

std::vector<uint8_t> encodeSweepFile(const SweepRecord& record) {
    return encodeRecordContainer(sweepRecordBytes(record));
}

std::optional<SweepRecord> decodeSweepFile(std::span<const uint8_t> content) {
    const auto decoded = decodeRecordContainer(content, kMaxDataFileBytes, sizeof(SweepRecord));
    if (!decoded) return std::nullopt;
    SweepRecord record;
    std::memcpy(&record, decoded->data(), sizeof(SweepRecord));
    if (!isAcceptableSweepRecord(record)) return std::nullopt;
    clearBeyondSamples(record);
    return record;
}

void restoreSweepRange(Variables& v, const SweepRecord& record) {
    v.FStartHz = record.FStartHz;
    v.FEndHz = record.FEndHz;
    v.Samples = record.Samples;
    v.TransmissionMode = record.TransmissionMode != 0;
}

void restoreSweepPoints(Variables& v, const SweepRecord& record) {
    // A marker that is off keeps its index, cut to the loaded sweep so that it still
    // names one of its points.
    v.M1Index = record.Marker1 >= 0 ? static_cast<uint16_t>(record.Marker1) : std::min(v.M1Index, record.Samples);
    v.M2Index = record.Marker2 >= 0 ? static_cast<uint16_t>(record.Marker2) : std::min(v.M2Index, record.Samples);
    v.RLScale = record.Echelle30 ? 30 : 60;
    const int points = std::min<int>(record.Samples, kMaxSamples) + 1;
    std::copy_n(record.RawPhase, points, v.RawPhase);
    std::copy_n(record.RawMag, points, v.RawMag);
    std::copy_n(record.CalSweepRef, points, v.CalSweepRef);
    std::copy_n(record.CalSweepTra, points, v.CalSweepTra);
    v.RecalcCal = true;
}

void restoreSweepSwitches(const SweepRecord& record, GraphControls& shown) {
    shown.TraceM1 = record.Marker1 != SweepRecord::kMarkerOff;
    shown.TraceM2 = record.Marker2 != SweepRecord::kMarkerOff;
    for (const GraphSwitch& s : kGraphSwitches)
        if (s.kept) shown.*s.shown = record.*s.kept != 0;
}

}  // namespace analyser
