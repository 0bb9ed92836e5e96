// The sweep data file loader on any file content: it refuses, or it takes a whole record
// that the load can restore without breaking the state's invariants, and that saves and
// loads back unchanged.
#include <memory>

#include "analyser/core/sweep_record.h"
#include "fuzz/analyser/analyser_file_fuzz.h"

using namespace analyser;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto record = decodeSweepFile({data, size});
    if (!record) return 0;
    require(isAcceptableSweepRecord(*record));
    require(record->Pad1 == 0 && record->Pad2 == 0);
    for (int k = record->Samples + 1; k < SweepRecord::kPoints; ++k)
        require(record->RawPhase[k] == 0 && record->RawMag[k] == 0 && record->CalSweepRef[k] == 0 &&
                record->CalSweepTra[k] == 0);

    const auto again = decodeSweepFile(encodeSweepFile(*record));
    require(again && sweepRecordBytes(*again) == sweepRecordBytes(*record));

    static auto v = std::make_unique<Variables>();   // about 110 KB: off the stack
    restoreSweepRange(*v, *record);
    restoreSweepPoints(*v, *record);
    require(v->Samples >= kMinSamples && v->Samples <= kMaxSamples);
    require(v->M1Index <= v->Samples && v->M2Index <= v->Samples);
    return 0;
}
