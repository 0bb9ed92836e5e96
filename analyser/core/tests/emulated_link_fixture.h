#pragma once
// A fixture with the instrument link on the emulated dizuVOZ over a real pseudo-terminal.
// The emulator is COM7 in a catalogue that lists none of the machine's own ports;
// morePorts, filled before SetUp, maps other numbers to other devices.
#include "analyser/core/instrument_port.h"
#include "analyser/core/sweep_engine.h"
#include "analyser/core/tests/link_test_support.h"
#include "analyser/core/variables.h"
#include "emulators/dizuvoz/emulator.h"
#include "platform/serial/port_catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace analyser::test {

class EmulatedLinkTest : public ::testing::Test {
protected:
    static constexpr int kInstrumentCom = 7;

    explicit EmulatedLinkTest(std::unique_ptr<LinkClock> linkClock) : clock(std::move(linkClock)) {}

    void SetUp() override {
        emulator = std::make_unique<dizuvoz::Emulator>(dizuvoz::EmulatorOptions{});
        platform::ComMap ports = morePorts;
        ports[kInstrumentCom] = emulator->slavePath();
        catalogue = std::make_unique<platform::PortCatalogue>(
            ports, platform::CatalogueSources{false, false, "/nonexistent"});
        port = std::make_unique<SerialInstrumentPort>(*catalogue);
        vars = std::make_unique<Variables>();
        link = std::make_unique<InstrumentLink>(*vars, *port, *clock);
        link->setView(&view);
    }

    platform::ComMap morePorts;
    std::unique_ptr<LinkClock> clock;
    RecordingView view;
    MessageCapture messages;
    std::unique_ptr<dizuvoz::Emulator> emulator;
    std::unique_ptr<platform::PortCatalogue> catalogue;
    std::unique_ptr<SerialInstrumentPort> port;
    std::unique_ptr<Variables> vars;
    std::unique_ptr<InstrumentLink> link;
};

}  // namespace analyser::test
