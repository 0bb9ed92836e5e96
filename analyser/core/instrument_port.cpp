/*
 * Opens a serial device by its COM number and closes it without dropping queued commands, and
 * supplies the real clock and sleep for the link's timing.
 */
#include "analyser/core/instrument_port.h"

#include <optional>
#include <thread>

namespace analyser {

SerialInstrumentPort::SerialInstrumentPort(const platform::PortCatalogue& catalogue)
    : m_catalogue(catalogue) {}

void SerialInstrumentPort::setPortNumber(int comNumber) {
    const bool wasOpen = m_port.isOpen();
    // If close throws, the port is already closed and m_number keeps its old value. If the later
    // open throws, the new number stays stored and the port is closed.
    if (wasOpen) close();
    m_number = comNumber;
    if (wasOpen) open();
}

void SerialInstrumentPort::open() {
    if (m_port.isOpen()) return;
    const std::string name = "COM" + std::to_string(m_number);
    if (m_number <= 0) throw platform::SerialError("Cannot open " + name + ": no port configured");
    const std::string path = m_catalogue.devicePathFor(m_number);
    if (path.empty()) throw platform::SerialError("Cannot open " + name + ": no such port");
    m_port.open(path, platform::SerialSettings{}, name);
}

void SerialInstrumentPort::close() {
    if (!m_port.isOpen()) return;
    // Commands written just before closing (the park) must still reach the instrument.
    std::optional<platform::SerialError> failure;
    try {
        // A lost device can't take the queued bytes, so waiting for them is skipped. A drain error
        // is held back until the port has been closed.
        if (!m_port.deviceLost()) m_port.drainTransmit();
    } catch (const platform::SerialError& e) {
        failure = e;
    }
    m_port.close();
    if (failure) throw *failure;
}

std::chrono::steady_clock::time_point SystemLinkClock::now() {
    return std::chrono::steady_clock::now();
}

void SystemLinkClock::pause(std::chrono::microseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace analyser
