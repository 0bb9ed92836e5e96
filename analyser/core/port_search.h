#pragma once
// Port selection and instrument search: the list of ports under a filter, the presence
// check of the configured port, and the probe that tells whether the instrument answers
// on a port. Ports are named "COM" + n as the catalogue numbers them.
//
// Runs on the window thread; ProbePort blocks it for about a second.
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/core/instrument_port.h"
#include "analyser/core/sweep_engine.h"
#include "analyser/core/variables.h"
#include "platform/serial/port_catalogue.h"

namespace analyser {

inline constexpr const char* kNoPortEntry = "None !";
inline constexpr const char* kComportNotFound = "Comport Not Found ! (2)";
inline constexpr int kMaxListedPorts = 256;

// The filter radio buttons: a port is listed when its kind contains the filter's word,
// case-sensitive; All lists every port.
enum class PortFilter { Usb, Serie, Bt, All };
bool portPassesFilter(const std::string& kind, PortFilter filter);

// The port list: entry 0 is always "None !", entries 1..n the listed ports in catalogue
// order (at most kMaxListedPorts). selected is the entry of the configured port, 0 when
// it is not listed under the filter.
struct PortList {
    std::vector<std::string> names;       // "None !", "COM3", ...
    std::vector<std::string> listTexts;   // what the list shows: "None !", "COM3  /dev/ttyUSB0", ...
    std::vector<platform::CatalogueEntry> entries;  // entries[k] for names[k], k >= 1 (entries[0] empty)
    int selected = 0;
};
PortList buildPortList(const std::vector<platform::CatalogueEntry>& ports, PortFilter filter, int comNumber);

// n of "COMn" for n 1..255; 0 for any other text (no port).
int comNumberOfPortName(const std::string& name);

// The configured port is present when the catalogue, scanned afresh, lists "COM" + n
// (so COM1 is not present because COM10 is). Number 0 is never present.
bool portPresent(platform::PortCatalogue& catalogue, int comNumber);

// True when the instrument answered on the port of that name: exactly one sample (4
// bytes) within the probe's second. A port that is missing or held by another program
// is skipped at once, silently; one the user may not open is reported (the system's
// reason, naming the dialout group) and skipped; an open that fails otherwise reports
// the serial layer's text or "Comport Not Found ! (2)". Leaves the port closed and
// ComOpen false; never throws.
bool ProbePort(InstrumentLink& link, InstrumentPort& port, Variables& v, const platform::PortCatalogue& catalogue,
               const std::string& name);

}  // namespace analyser
