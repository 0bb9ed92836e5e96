#pragma once
// The measured devices of the emulated dizuVOZ and the sample words the instrument
// returns for them. The words are the exact inverse of the analyser's arithmetic with a
// zero calibration value: loss = mag x 60/1023 - 20.16 dB, phase = word x 180/1023
// degrees, so a 50-ohm load reads SWR near 1 and the antenna dips at its resonance.
// Only the magnitude of the reflection angle is reported (0..180 degrees), as the
// instrument's phase detector does.
#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dizuvoz {

// Through: DUT joined straight to DET, what a transmission calibration asks for; the
// detector's 50-ohm input terminates the DUT port.
enum class Load {
#define LOAD_ENTRY(load, name) load,
#include "emulators/dizuvoz/loads.def"
#undef LOAD_ENTRY
};

std::optional<Load> parseLoad(const std::string& name);   // "50ohm", "open", ...
std::string loadName(Load load);
std::vector<std::string> loadNames();                     // every load, in enum order

struct LoadModel {
    Load load = Load::Antenna;
    double antennaResonanceHz = 14.2e6;   // series RLC: R at resonance, quality factor Q
    double antennaOhm = 60.0;
    double antennaQ = 8.0;
    double attenuatorDb = 20.0;           // transmission loss of the attenuator
    double cableMetres = 10.0;            // open-ended coax
    double cableVelocity = 0.66;
    double cableDbPer100mAt10MHz = 2.0;   // grows with the square root of frequency

    // Reflection coefficient at the instrument's port (mode 0).
    std::complex<double> reflection(double hz) const;
    // Transmission coefficient from DUT to DET (mode 1); loads with nothing at DET
    // give the instrument's isolation floor.
    std::complex<double> transmission(double hz) const;
};

struct SampleWords {
    uint16_t phase = 0;   // 0..1023
    uint16_t mag = 0;     // 0..1023
};

// Words for a coefficient: mag from -20 log10 |c|, phase from |arg c|, each clamped to 0..1023.
SampleWords wordsFor(std::complex<double> coefficient);

// The four bytes of a sample: phase low, phase high, magnitude low, magnitude high.
std::string sampleBytes(SampleWords words);

}  // namespace dizuvoz
