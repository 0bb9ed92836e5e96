#pragma once
// The main window's switches that the graph follows, each described once in
// kGraphSwitches: the control it is read from and written to, the graph input it sets,
// and the byte of a data file that keeps it. The window's reading and writing of the
// switches, the saved record and the load are all made from that one table, so a new
// switch is a member here and a row there.
#include <cstdint>

#include "analyser/core/sweep_record.h"

namespace analyser {

// Checked states of the switches, as the graph reads them.
struct GraphControls {
    bool TraceSWR = true;
    bool TraceZ = false;
    bool TraceRL = true;
    bool TracePhase = false;
    bool TraceRs = false;
    bool TraceXS = false;
    bool RbEpais = false;            // thick curves; RBfin (thin) otherwise
    bool Echelle30 = true;           // R.L. scale labels for 30 dB; Echelle60 otherwise
    bool MTracer50ohms = false;
    bool MTracerFrequences = true;
    bool TraceM1 = false;            // marker lines and their read-out rows
    bool TraceM2 = false;
    bool TraceMini = false;          // SWR minimum line and row
    bool GrosSWR = false;            // big read-outs painted on the graph
    bool GrosM1 = false;
    bool GrosM2 = false;
    bool MainWindowActive = false;   // not a switch: the calculator's M1 label follows only then
};

struct GraphSwitch {
    const char* control;                       // objectName of its check box, radio button or menu item
    bool GraphControls::*shown;
    uint8_t SweepRecord::*kept = nullptr;      // its byte in a data file; nullptr: not kept
    // For a radio button: the other one of its pair, checked while this one is off (an
    // exclusive radio button cannot be unchecked by itself).
    const char* offControl = nullptr;
};

// The two markers are kept too, but as their point's index (Marker1, Marker2; -1 while
// off), which makeSweepRecord and restoreSweepSwitches handle with the indices.
inline constexpr GraphSwitch kGraphSwitches[] = {
    {"TraceSWR", &GraphControls::TraceSWR, &SweepRecord::TraceSWR},
    {"TraceZ", &GraphControls::TraceZ, &SweepRecord::TraceZ},
    {"TraceRL", &GraphControls::TraceRL, &SweepRecord::TraceRL},
    {"TracePhase", &GraphControls::TracePhase, &SweepRecord::TracePhase},
    {"TraceRs", &GraphControls::TraceRs, &SweepRecord::TraceRs},
    {"TraceXS", &GraphControls::TraceXS, &SweepRecord::TraceXS},
    {"Echelle30", &GraphControls::Echelle30, &SweepRecord::Echelle30, "Echelle60"},
    {"RbEpais", &GraphControls::RbEpais, nullptr, "RBfin"},
    {"MTracer50ohms", &GraphControls::MTracer50ohms},
    {"MTracerFrequences", &GraphControls::MTracerFrequences},
    {"TraceM1", &GraphControls::TraceM1},
    {"TraceM2", &GraphControls::TraceM2},
    {"TraceMini", &GraphControls::TraceMini},
    {"GrosSWR", &GraphControls::GrosSWR},
    {"GrosM1", &GraphControls::GrosM1},
    {"GrosM2", &GraphControls::GrosM2},
};

}  // namespace analyser
