// The port search's probe on any port name and any answer: a name that is not "COM" and
// a number 1..255 probes nothing; the probe sends its four lines (up to a failed write,
// reported once) and finds the instrument exactly when four bytes answered, and it always
// leaves the port closed.
// Input: the name's length and bytes, a byte choosing the write that fails (0, 5..255:
// none), then the answer.
#include <memory>
#include <string>

#include "analyser/core/port_search.h"
#include "fuzz/analyser/analyser_file_fuzz.h"
#include "fuzz/analyser/link_fuzz.h"
#include "platform/serial/pseudo_terminal.h"

using namespace analyser;
using namespace fuzzsupport;

namespace {

constexpr const char* kProbeLines = "0\r10738087\r1\r0\r";

// Every COM number leads to a real terminal, so the probe gets past its access check.
const platform::PortCatalogue& catalogue() {
    static platform::PseudoTerminal terminal;
    static const platform::PortCatalogue ports = [] {
        platform::ComMap map;
        for (int n = 1; n <= platform::kMaxComNumber; ++n) map[n] = terminal.slavePath();
        return platform::PortCatalogue(map, {.systemPorts = false, .extraFromEnvironment = false, .byIdDirectory = ""});
    }();
    return ports;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    const std::string name = input.bytes(input.byte() % 8);
    const int failOnWrite = input.byte();
    const std::string answer = input.bytes(size);

    static auto v = std::make_unique<Variables>();
    *v = freshVariables();
    capturedMessages().clear();
    FuzzClock clock;
    FuzzPort port(input, clock);
    port.failOnWrite = failOnWrite;
    port.answer = answer;
    FuzzView view;
    InstrumentLink link(*v, port, clock);
    link.setView(&view);
    const bool found = ProbePort(link, port, *v, catalogue(), name);

    const int n = comNumberOfPortName(name);
    require(n >= 0 && n <= 255 && (n == 0 || name == "COM" + std::to_string(n)));
    require(!port.isOpen() && !v->ComOpen);
    if (n == 0) {
        require(!found && port.written.empty() && capturedMessages().empty());
        return 0;
    }
    require(port.portNumber() == n);
    const bool writeFailed = failOnWrite >= 1 && failOnWrite <= 4;
    require(std::string(kProbeLines).starts_with(port.written));
    if (writeFailed) {
        require(!found && capturedMessages() == std::vector<std::string>{kDeviceGone});
    } else {
        require(port.written == kProbeLines && capturedMessages().empty());
        require(found == (answer.size() == 4));
    }
    return 0;
}
