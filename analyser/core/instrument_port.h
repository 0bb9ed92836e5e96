#pragma once
// The serial link to the instrument, with exactly the operations the sweep engine uses,
// so that tests can put a scripted link in its place. The real one runs on
// platform::SerialPort and finds the device of "COMn" in a platform::PortCatalogue.
#include "platform/serial/port_catalogue.h"
#include "platform/serial/serial_port.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace analyser {

class InstrumentPort {
public:
    virtual ~InstrumentPort() = default;
    // On a closed port only stores n; on an open one closes it, stores n and reopens.
    virtual void setPortNumber(int comNumber) = 0;
    virtual int portNumber() const = 0;
    // 115200 bit/s 8N1, DTR and RTS on; nothing if already open. Throws
    // platform::SerialError naming the port ("Cannot open COM3: ...") on failure.
    virtual void open() = 0;
    // Harmless on a closed port. Bytes still queued get the stall limit to leave; the port
    // is closed in every case, and then platform::SerialError is thrown if they could not.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void discardReceive() = 0;
    virtual void discardTransmit() = 0;
    virtual std::string readAll() = 0;            // every waiting byte; empty when none
    // Queues the bytes without waiting for them to leave. Throws platform::SerialError
    // when the port is closed, the device is gone or takes no data for the stall limit.
    virtual void write(const std::string& bytes) = 0;
    virtual std::size_t bytesWaiting() = 0;
};

class SerialInstrumentPort : public InstrumentPort {
public:
    // catalogue resolves COMn to a device path; it must outlive this object.
    explicit SerialInstrumentPort(const platform::PortCatalogue& catalogue);

    void setPortNumber(int comNumber) override;
    int portNumber() const override { return m_number; }
    void open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    void discardReceive() override { m_port.discardReceive(); }
    void discardTransmit() override { m_port.discardTransmit(); }
    std::string readAll() override { return m_port.readAll(); }
    void write(const std::string& bytes) override { m_port.write(bytes); }
    std::size_t bytesWaiting() override { return m_port.bytesWaiting(); }

    platform::SerialPort& serialPort() { return m_port; }

private:
    const platform::PortCatalogue& m_catalogue;
    platform::SerialPort m_port;
    int m_number = 0;
};

// Elapsed time and pauses of the link, so tests can run the 51.84 s time-out in
// milliseconds.
class LinkClock {
public:
    virtual ~LinkClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void pause(std::chrono::microseconds duration) = 0;
};

class SystemLinkClock : public LinkClock {
public:
    std::chrono::steady_clock::time_point now() override;
    void pause(std::chrono::microseconds duration) override;
};

}  // namespace analyser
