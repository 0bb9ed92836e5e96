#pragma once
// The serial ports a program may offer, named "COM" + n as on the instrument's home
// platform, so that every caption, filter and settings key keeps its form.
//
// Sources: the devices Qt lists (QSerialPortInfo), every path in the environment
// variable EXTRA_SERIAL_PORTS (colon-separated; symlinks allowed; each must be a tty),
// and the devices named in the program's own COM map.
// Numbering: a map entry wins; an unmapped ttyS<k> takes COM(k+1) when free, else the
// lowest free number. A number is free when no listed device has it and the map does not
// keep it for an absent device. When no number up to the highest the program can offer
// is free, a new device takes the lowest number the map keeps for an absent device: a
// new adapter can always be chosen. The stable /dev/serial/by-id path is preferred where
// it exists.
//
// Details:
//  - a device counts once, however many paths lead to it (compared after resolving
//    symlinks); it must be a terminal device, told by its device numbers and sysfs class
//    (nothing is opened while listing, so a port held by another program is still listed
//    and no modem line moves);
//  - numbers 1..255 only (the programs keep the number in one byte); devices beyond are
//    not listed;
//  - a map entry naming a missing device is kept in the map but not listed; its number
//    is kept for it as said above;
//  - extra paths are made absolute (the map keeps absolute paths only);
//  - unmapped devices other than ttyS<k> are numbered in the order of their paths;
//  - kind by device name: ttyUSB, ttyACM -> "VCP"; ttyS, ttyAMA -> "Serial";
//    rfcomm -> "BthModem"; other names: extra paths and devices on USB -> "VCP", the
//    rest "Serial".
#include <string>
#include <vector>

#include "platform/serial/com_map.h"

namespace platform {

struct CatalogueEntry {
    int comNumber = 0;          // n of "COMn", >= 1
    std::string name;           // "COM" + n
    std::string devicePath;     // e.g. /dev/ttyUSB0 or /dev/serial/by-id/...
    std::string kind;           // "VCP" (ttyUSB, ttyACM, extra paths), "Serial" (ttyS, ttyAMA), "BthModem" (rfcomm)
    std::string listText() const { return name + "  " + devicePath; }  // "COM3  /dev/ttyUSB0"
};

// Where the catalogue looks; the defaults are the real system. Tests switch the system
// list off so that the machine's own ports do not take numbers.
struct CatalogueSources {
    bool systemPorts = true;                      // QSerialPortInfo::availablePorts()
    bool extraFromEnvironment = true;             // EXTRA_SERIAL_PORTS
    std::string byIdDirectory = "/dev/serial/by-id";
};

// The paths an EXTRA_SERIAL_PORTS value lists: its colon-separated entries that are not
// empty, in order, each made absolute against the working folder and normalised.
std::vector<std::string> extraPortPaths(const std::string& list);

class PortCatalogue {
public:
    // comMap: the program's saved map (may be empty). highestOffered: the highest number
    // the program lets the user choose (the uploader has six port buttons). Scans at
    // construction.
    explicit PortCatalogue(ComMap comMap = {});
    PortCatalogue(ComMap comMap, CatalogueSources sources, int highestOffered = kMaxComNumber);

    void rescan();
    const std::vector<CatalogueEntry>& entries() const { return m_entries; }  // ordered by number
    const CatalogueEntry* find(int comNumber) const;   // nullptr when COMn is not listed
    const ComMap& comMap() const { return m_map; }  // saved entries plus the ones remembered

    // Device path for COMn: the listed device, else the map's; empty when unknown.
    std::string devicePathFor(int comNumber) const;
    // Records that the user chose this entry, so its number stays stable: the map gets
    // the entry, loses other numbers of the same device and the numbers of devices that
    // are absent now. The caller saves comMap().
    void remember(const CatalogueEntry& entry);

private:
    CatalogueSources m_sources;
    int m_highestOffered;
    ComMap m_map;
    std::vector<CatalogueEntry> m_entries;
};

}  // namespace platform
