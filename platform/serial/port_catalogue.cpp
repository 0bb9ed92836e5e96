/*
 * Builds the numbered list of serial ports and keeps the user's choices. rescan gathers candidates
 * from Qt and the environment, reduces each path to its real device, and hands out numbers in
 * three passes: map entries first, then ttyS devices at their own numbers, then the rest at the
 * lowest number left. find and devicePathFor read the resulting list. After construction only
 * remember changes the map, and it leaves the list alone, so a choice affects the numbering from
 * the next rescan on.
 */
#include "platform/serial/port_catalogue.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {
namespace {

struct Device {
    std::string path;   // as listed: by-id, extra path or system location
    std::string real;   // after resolving symlinks
    std::string kind;
};

std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a character device is a terminal, found without opening it (an open would
// move a real port's modem lines): pseudo-terminal slaves by their major numbers, the
// rest by their sysfs class; without sysfs every character device passes.
bool isTerminalDevice(dev_t device) {
    const unsigned int maj = major(device);
    if (maj >= 136 && maj <= 143) return true;
    struct stat st {};
    if (::stat("/sys/dev/char", &st) != 0) return true;
    // Device 188:0, for example, gives /sys/dev/char/188:0/subsystem, a symlink that must lead to
    // a folder named tty.
    const std::string subsystem =
        "/sys/dev/char/" + std::to_string(maj) + ":" + std::to_string(minor(device)) + "/subsystem";
    char buf[PATH_MAX];
    return ::realpath(subsystem.c_str(), buf) != nullptr && baseName(buf) == "tty";
}

// The real path of a terminal device, empty for anything else.
std::string resolvedCharDevice(const std::string& path) {
    if (path.empty()) return {};
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) == nullptr) return {};
    struct stat st {};
    // st_rdev is the number of the device the node stands for; st_dev would be that of the file
    // system holding the node.
    if (::stat(buf, &st) != 0 || !S_ISCHR(st.st_mode) || !isTerminalDevice(st.st_rdev)) return {};
    return buf;
}

std::string absolutePath(const std::string& path) {
    std::error_code ignored;
    // lexically_normal works on the text alone, so a symlink keeps its own name here and is
    // resolved only when devices are compared. If absolute fails, the path is returned as given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The kind from the device's own name; empty when the name says nothing.
std::string kindByName(const std::string& realPath) {
    std::string b = baseName(realPath);
    if (startsWith(b, "ttyUSB") || startsWith(b, "ttyACM")) return "VCP";
    if (startsWith(b, "ttyS") || startsWith(b, "ttyAMA")) return "Serial";
    if (startsWith(b, "rfcomm")) return "BthModem";
    return {};
}

// k of /dev/ttyS<k>, or -1.
int ttySIndex(const std::string& realPath) {
    std::string b = baseName(realPath);
    // A bare "ttyS" has no index, and the limit of four digits keeps atoi within range.
    if (!startsWith(b, "ttyS") || b.size() == 4 || b.size() > 8) return -1;
    for (std::size_t i = 4; i < b.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(b[i]))) return -1;
    return std::atoi(b.c_str() + 4);
}

// "ttyUSB2" before "ttyUSB10".
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            // Digit runs are compared without converting them, so no length can overflow. With
            // leading zeros skipped, the longer run is the larger number: for "ttyUSB2" and
            // "ttyUSB10" the lengths are 1 and 2, which puts ttyUSB2 first.
            std::size_t i2 = i, j2 = j;
            while (i2 < a.size() && a[i2] == '0') ++i2;
            while (j2 < b.size() && b[j2] == '0') ++j2;
            std::size_t ie = i2, je = j2;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
            if (ie - i2 != je - j2) return ie - i2 < je - j2;
            // For runs of equal length, text order is numeric order.
            int c = a.compare(i2, ie - i2, b, j2, je - j2);
            if (c != 0) return c < 0;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // One string has run out, so the one with less left over comes first; equal remainders must
    // give false, as std::sort requires.
    return a.size() - i < b.size() - j;
}

std::map<std::string, std::string> stableLinks(const std::string& directory) {
    std::map<std::string, std::string> byReal;  // real device -> first link in name order
    if (directory.empty()) return byReal;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return byReal;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order. Sorting makes the link chosen for a device with several links the
    // same on each scan.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        std::string link = directory + "/" + name;
        std::string real = resolvedCharDevice(link);
        // emplace leaves an existing key alone, so the first link in name order stays.
        if (!real.empty()) byReal.emplace(real, link);
    }
    return byReal;
}

}  // namespace

std::vector<std::string> extraPortPaths(const std::string& list) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    // An entry that ends at the end of the list sets start to size + 1, which ends the loop. For
    // "/dev/a:/dev/b" (13 characters) start runs 0, 7, 14.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) paths.push_back(absolutePath(list.substr(start, end - start)));
        start = end + 1;
    }
    return paths;
}

PortCatalogue::PortCatalogue(ComMap comMap) : PortCatalogue(std::move(comMap), CatalogueSources{}) {}

// The clamp turns a limit of 0 into 1 and 300 into 255. The sources, the limit and the map must
// all be set before rescan runs, as it reads all three.
PortCatalogue::PortCatalogue(ComMap comMap, CatalogueSources sources, int highestOffered)
    : m_sources(std::move(sources)),
      m_highestOffered(std::clamp(highestOffered, 1, kMaxComNumber)),
      m_map(std::move(comMap)) {
    rescan();
}

void PortCatalogue::rescan() {
    m_entries.clear();
    std::vector<Device> found;
    std::set<std::string> seen;
    const auto links = stableLinks(m_sources.byIdDirectory);
    // Adds a device once, by its real path; whichever source names it first decides the fallback
    // kind and, when no by-id link exists, the listed path. A kind told by the device name
    // overrides the one passed in.
    auto add = [&](const std::string& path, std::string kind) {
        std::string real = resolvedCharDevice(path);
        if (real.empty() || !seen.insert(real).second) return;
        if (std::string byName = kindByName(real); !byName.empty()) kind = byName;
        auto link = links.find(real);
        found.push_back({link != links.end() ? link->second : path, real, kind});
    };

    if (m_sources.systemPorts) {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            std::string path = info.systemLocation().toStdString();
            add(path, info.hasVendorIdentifier() ? "VCP" : "Serial");
        }
    }
    if (m_sources.extraFromEnvironment) {
        if (const char* extra = std::getenv("EXTRA_SERIAL_PORTS"))
            for (const std::string& path : extraPortPaths(extra)) add(path, "VCP");
    }

    std::set<int> used;            // numbers of listed devices
    std::set<int> keptForAbsent;   // numbers the map keeps for devices that are absent
    std::set<std::string> placed;  // real devices that have a number
    auto place = [&](int n, const std::string& path, const std::string& real, const std::string& kind) {
        m_entries.push_back({n, "COM" + std::to_string(n), path, kind});
        used.insert(n);
        placed.insert(real);
    };

    for (const auto& [n, path] : m_map) {
        // The constructor takes the map unchecked, so numbers outside the range are skipped here.
        if (n < 1 || n > kMaxComNumber) continue;
        std::string real = resolvedCharDevice(path);
        // A second number for a device already placed is held back like that of an absent one. The
        // map is walked in ascending order, so the lowest number wins.
        if (real.empty() || placed.count(real)) {
            keptForAbsent.insert(n);
            continue;
        }
        // The map may name a device that no other source lists; its kind then comes from its name,
        // with "VCP" as the last resort.
        auto dev = std::find_if(found.begin(), found.end(), [&](const Device& d) { return d.real == real; });
        std::string kind = dev != found.end() ? dev->kind : kindByName(real);
        // The path is listed exactly as the map spells it; remember relies on this to tell whether
        // a map entry is the one listed.
        place(n, path, real, kind.empty() ? "VCP" : kind);
    }

    // These pointers lead into found, which must not grow or be reordered from here on.
    std::vector<const Device*> rest;
    for (const auto& d : found)
        if (!placed.count(d.real)) rest.push_back(&d);
    // ttyS devices come first, by index, and the others follow in natural order of their real
    // paths.
    std::sort(rest.begin(), rest.end(), [](const Device* a, const Device* b) {
        int ka = ttySIndex(a->real), kb = ttySIndex(b->real);
        if ((ka >= 0) != (kb >= 0)) return ka >= 0;
        if (ka >= 0) return ka < kb;
        return naturalLess(a->real, b->real);
    });
    // Every ttyS<k> takes its own number first, so that one pushed aside by the map does
    // not take the number of the next.
    auto isFree = [&](int n) { return !used.count(n) && !keptForAbsent.count(n); };
    for (const Device* d : rest) {
        int k = ttySIndex(d->real);
        // ttyS0 takes COM1 and ttyS1 COM2. ttyS300 would need 301, so it is left to the next pass,
        // as is a device whose number is taken or kept.
        if (k >= 0 && k + 1 <= kMaxComNumber && isFree(k + 1)) place(k + 1, d->path, d->real, d->kind);
    }
    for (const Device* d : rest) {
        if (placed.count(d->real)) continue;
        int n = 1;
        while (n <= kMaxComNumber && !isFree(n)) ++n;
        // With 6 as the highest offered, 1 to 4 in use and 5 and 6 kept for absent devices, the
        // search above stops at 7 and this one gives 5. If all six are in use, n stays 7 and the
        // device is listed beyond the offered range.
        if (n > m_highestOffered) {
            // Nothing free that the user could choose: an absent device gives its number back.
            int given = 1;
            while (given <= m_highestOffered && used.count(given)) ++given;
            if (given <= m_highestOffered) n = given;
        }
        if (n > kMaxComNumber) continue;
        // Only this scan's reservation ends. The map entry remains, so the absent device gets its
        // number back if it returns before remember drops the entry.
        keptForAbsent.erase(n);
        place(n, d->path, d->real, d->kind);
    }
    // The passes append in order of placement, while entries() promises order by number.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.comNumber < b.comNumber; });
}

// The pointer leads into m_entries and is invalid after the next rescan.
const CatalogueEntry* PortCatalogue::find(int comNumber) const {
    for (const auto& e : m_entries)
        if (e.comNumber == comNumber) return &e;
    return nullptr;
}

// The list is asked first because a number kept for an absent device may have been lent to
// another: the map would then give the path of the missing one.
std::string PortCatalogue::devicePathFor(int comNumber) const {
    if (const CatalogueEntry* e = find(comNumber)) return e->devicePath;
    auto it = m_map.find(comNumber);
    return it != m_map.end() ? it->second : std::string();
}

void PortCatalogue::remember(const CatalogueEntry& entry) {
    if (entry.comNumber < 1 || entry.comNumber > kMaxComNumber || entry.devicePath.empty()) return;
    // One number per device, and no number kept for a device that has left: the map then
    // never fills up with adapters that were plugged in once.
    std::string real = resolvedCharDevice(entry.devicePath);
    for (auto it = m_map.begin(); it != m_map.end();) {
        const std::string itReal = resolvedCharDevice(it->second);
        // Equal paths count even if neither resolves; two different paths match only through the
        // same real device, so two missing devices are not taken for one.
        const bool sameDevice = it->second == entry.devicePath || (!real.empty() && itReal == real);
        const CatalogueEntry* listed = find(it->first);
        // An entry also counts as absent when its number is not listed or is listed with another
        // path, so a device plugged in since the last scan loses its entry here.
        const bool absent = itReal.empty() || !listed || listed->devicePath != it->second;
        if (it->first != entry.comNumber && (sameDevice || absent))
            it = m_map.erase(it);
        else
            ++it;
    }
    // The loop spared the entry under this number whatever it named; it is replaced here.
    m_map[entry.comNumber] = entry.devicePath;
}

}  // namespace platform
