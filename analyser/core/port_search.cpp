/*
 * Lists the serial ports that match a filter, checks that the configured one exists, and probes a
 * port for the instrument. Ports travel as "COMn" names; ProbePort turns the name into a number,
 * the catalogue turns that into a device path, and the path is tested before the port is opened.
 * ComOpen in Variables is true only while the probe runs.
 */
#include "analyser/core/port_search.h"

#include <cerrno>

#include "platform/dialogs/message_hook.h"
#include "platform/serial/serial_port.h"

namespace analyser {

using platform::MessageKind;
using platform::showMessage;

bool portPassesFilter(const std::string& kind, PortFilter filter) {
    switch (filter) {
    case PortFilter::Usb: return kind.find("VCP") != std::string::npos;
    case PortFilter::Serie: return kind.find("Serial") != std::string::npos;
    case PortFilter::Bt: return kind.find("BthModem") != std::string::npos;
    case PortFilter::All: return true;
    }
    return false;
}

PortList buildPortList(const std::vector<platform::CatalogueEntry>& ports, PortFilter filter, int comNumber) {
    PortList list;
    list.names.push_back(kNoPortEntry);
    list.listTexts.push_back(kNoPortEntry);
    list.entries.emplace_back();
    const std::string target = "COM" + std::to_string(comNumber);
    for (const auto& port : ports) {
        if (!portPassesFilter(port.kind, filter)) continue;
        // The size counts the "None !" entry, so the loop stops once 256 real ports are listed.
        if (static_cast<int>(list.names.size()) > kMaxListedPorts) break;
        // The size before the push is the index the port is about to get, in all three vectors
        // alike.
        if (port.name == target) list.selected = static_cast<int>(list.names.size());
        list.names.push_back(port.name);
        list.listTexts.push_back(port.listText());
        list.entries.push_back(port);
    }
    return list;
}

int comNumberOfPortName(const std::string& name) {
    // Four to six characters leave room for one to three digits. A leading zero is refused, so
    // each number has one spelling and COM0 is no port.
    if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "COM") != 0 || name[3] == '0') return 0;
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    // Three digits can reach 999, so the range is checked last: COM255 gives 255, COM256 gives 0.
    return n <= 255 ? n : 0;
}

bool portPresent(platform::PortCatalogue& catalogue, int comNumber) {
    if (comNumber <= 0) return false;
    catalogue.rescan();
    const std::string target = "COM" + std::to_string(comNumber);
    for (const auto& entry : catalogue.entries())
        if (entry.name == target) return true;
    return false;
}

bool ProbePort(InstrumentLink& link, InstrumentPort& port, Variables& v, const platform::PortCatalogue& catalogue,
               const std::string& name) {
    const int n = comNumberOfPortName(name);
    if (n == 0) return false;
    // The exclusive test: a port that is gone or in use is passed over without a word,
    // but one the user may not open would pass unnoticed forever, so it is reported.
    const std::string path = catalogue.devicePathFor(n);
    const int err = platform::portAccessError(path);
    if (err == EACCES || err == EPERM) {
        showMessage(MessageKind::Error, "Cannot open " + name + " (" + path + "): " + platform::portErrorReason(err));
        return false;
    }
    // Any other error means the port is missing or busy, and a search over many ports must not
    // stop at a box for each.
    if (err != 0) return false;

    bool found = false;
    try {
        port.setPortNumber(n);
        port.open();
        if (!port.isOpen()) {
            showMessage(MessageKind::Error, kComportNotFound);
            return false;
        }
        // Bytes left over from earlier traffic would be counted as part of the instrument's
        // answer, so both directions are emptied before the probe.
        port.discardReceive();
        port.discardTransmit();
        v.ComOpen = true;
        found = link.probeInstrument();
    } catch (const platform::SerialError& e) {
        showMessage(MessageKind::Error, e.what());
    }
    // Reached after a normal probe and after a caught SerialError alike, so a failure halfway does
    // not leave the port open or ComOpen set.
    port.close();
    v.ComOpen = false;
    return found;
}

}  // namespace analyser
