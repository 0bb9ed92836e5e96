// The sweep data file loader on any file content: it refuses, or it takes a whole record
// within the rules (our magic, 10 to 1000 intervals, each marker off or on one of the
// sweep's points, a finite offset) that the load can restore without breaking the
// state's invariants, and that saves and loads back unchanged.
// The rules' fields lie inside a coded body, where random edits hardly ever change one of
// them alone. So every input is also taken as a record's bytes (zeros past its end) in
// the container's stored form, whose fields the fuzzer edits directly; and around every
// record taken, the records one step either way in each bounded field, and with an
// offset that is not finite, are tried too (the seeds hold records at the bounds). A
// stored record is taken exactly when it keeps the rules, and then field for field, less
// the pad bytes and the points past the sweep.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "analyser/core/sweep_record.h"
#include "fuzz/analyser/analyser_file_fuzz.h"
#include "fuzz/analyser/stored_container.h"

using namespace analyser;
using namespace fuzzsupport;

namespace {

// The rules, written apart from the loader's own check.
bool keepsTheRules(const SweepRecord& r) {
    const auto onThePoints = [&](int marker) { return marker == -1 || (marker >= 0 && marker <= r.Samples); };
    return r.Magic == 30092008 && r.Samples >= 10 && r.Samples <= 1000 && onThePoints(r.Marker1) &&
           onThePoints(r.Marker2) && std::isfinite(r.RlOffsetDb);
}

void checkTaken(const SweepRecord& record) {
    require(keepsTheRules(record));
    require(record.Pad1 == 0 && record.Pad2 == 0);
    for (int k = record.Samples + 1; k < SweepRecord::kPoints; ++k)
        require(record.RawPhase[k] == 0 && record.RawMag[k] == 0 && record.CalSweepRef[k] == 0 &&
                record.CalSweepTra[k] == 0);

    static auto v = std::make_unique<Variables>();   // about 110 KB: off the stack
    restoreSweepRange(*v, record);
    restoreSweepPoints(*v, record);
    require(v->Samples >= kMinSamples && v->Samples <= kMaxSamples);
    require(v->M1Index <= v->Samples && v->M2Index <= v->Samples);
}

bool takesStored(const SweepRecord& stored) {
    const auto record = decodeSweepFile(storedContainer(sweepRecordBytes(stored)));
    require(record.has_value() == keepsTheRules(stored));
    if (!record) return false;
    checkTaken(*record);
    SweepRecord expected = stored;
    expected.Pad1 = expected.Pad2 = 0;
    for (int k = expected.Samples + 1; k < SweepRecord::kPoints; ++k) {
        expected.RawPhase[k] = expected.RawMag[k] = 0;
        expected.CalSweepRef[k] = expected.CalSweepTra[k] = 0;
    }
    require(sweepRecordBytes(*record) == sweepRecordBytes(expected));
    return true;
}

void tryNeighbours(const SweepRecord& taken) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    for (const float offset : {kInfinity, -kInfinity, std::numeric_limits<float>::quiet_NaN()}) {
        SweepRecord r = taken;
        r.RlOffsetDb = offset;
        takesStored(r);
    }
    for (const int step : {-1, 1}) {
        SweepRecord r = taken;
        r.Magic += step;
        takesStored(r);
        r = taken;
        r.Samples = static_cast<uint16_t>(r.Samples + step);
        takesStored(r);
        r = taken;
        r.Marker1 = static_cast<int16_t>(r.Marker1 + step);
        takesStored(r);
        r = taken;
        r.Marker2 = static_cast<int16_t>(r.Marker2 + step);
        takesStored(r);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto record = decodeSweepFile({data, size})) {
        checkTaken(*record);
        const auto again = decodeSweepFile(encodeSweepFile(*record));
        require(again && sweepRecordBytes(*again) == sweepRecordBytes(*record));
        tryNeighbours(*record);
    }

    SweepRecord stored;
    std::memset(&stored, 0, sizeof stored);
    if (size > 0) std::memcpy(&stored, data, std::min(size, sizeof stored));
    if (takesStored(stored)) tryNeighbours(stored);
    return 0;
}
