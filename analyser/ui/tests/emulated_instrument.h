#pragma once
// The emulated dizuVOZ as the analyser's COM7: listed through EXTRA_SERIAL_PORTS by a
// link in the harness's own folder, and named in its settings file, whose [Configure]
// section also takes the lines of configureLines ("Key=Value\r\n").
#include <QByteArray>
#include <QLineEdit>
#include <cstdlib>
#include <memory>
#include <string>

#include "analyser/ui/tests/window_harness.h"
#include "emulators/dizuvoz/emulator.h"

namespace analyser::ui::test {

class EmulatedInstrument {
public:
    EmulatedInstrument(WindowHarness& h, dizuvoz::LoadModel model = {}, const QByteArray& configureLines = {}) {
        dizuvoz::EmulatorOptions options;
        options.model = model;
        emulator = std::make_unique<dizuvoz::Emulator>(options);
        const std::string link = h.file("ttyDIZU").toStdString();
        emulator->linkTo(link);
        setenv("EXTRA_SERIAL_PORTS", link.c_str(), 1);
        h.writeFile("Divo_dizuVOZ.ini",
                    "[Configure]\r\nComPort=7\r\n" + configureLines + "[Serial Devices]\r\nCOM7=" + link.c_str() + "\r\n");
    }
    ~EmulatedInstrument() { unsetenv("EXTRA_SERIAL_PORTS"); }

    static bool isPark(const dizuvoz::Command& c) {
        return c.mode == 0 && c.start == 10 && c.count == 1 && c.step == 0;
    }

    std::unique_ptr<dizuvoz::Emulator> emulator;
};

// One sweep of 10..20 MHz in 250 intervals, made with the main window's button as a user
// makes it. True when the window took the range and closed the port after the sweep.
inline bool sweepTenToTwentyMHz(TFormVna& f) {
    f.EditFrDebut->setText("10");
    f.EditFrFin->setText("20");
    f.EditEchantillons->setText("250");
    f.BpUneMesureClick();
    return f.vars().Samples == 250 && !f.vars().ComOpen;
}

}  // namespace analyser::ui::test
