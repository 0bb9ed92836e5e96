/*
 * Computes what the instrument would measure on a simulated load. For a frequency, LoadModel gives
 * a complex reflection or transmission factor; wordsFor() turns that into two 10-bit detector
 * readings, and sampleBytes() puts them in the order sent on the line. The table of load names
 * serves parsing, printing and listing alike.
 */
#include "emulators/dizuvoz/load_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace dizuvoz {

namespace {
constexpr double kReferenceOhm = 50.0;
constexpr double kLightMetresPerSecond = 299792458.0;
constexpr double kIsolationDb = 60.0;

constexpr std::pair<Load, const char*> kLoads[] = {
#define LOAD_ENTRY(load, name) {Load::load, name},
#include "emulators/dizuvoz/loads.def"
#undef LOAD_ENTRY
};

// Reflection against 50 ohms: 50 ohms gives 0, 100 ohms gives 1/3.
std::complex<double> reflectionOf(std::complex<double> z) {
    return (z - kReferenceOhm) / (z + kReferenceOhm);
}
}  // namespace

std::optional<Load> parseLoad(const std::string& name) {
    for (const auto& [load, loadText] : kLoads) {
        if (name == loadText) return load;
    }
    return std::nullopt;
}

std::string loadName(Load load) {
    for (const auto& [each, loadText] : kLoads) {
        if (each == load) return loadText;
    }
    return "?";
}

std::vector<std::string> loadNames() {
    std::vector<std::string> names;
    for (const auto& entry : kLoads) names.emplace_back(entry.second);
    return names;
}

std::complex<double> LoadModel::reflection(double hz) const {
    // The floor keeps the antenna formula from dividing by zero and the cable's square root from a
    // negative argument.
    hz = std::max(hz, 1.0);
    switch (load) {
    case Load::FiftyOhm:
    case Load::Through: return {0.0, 0.0};
    case Load::Open: return {1.0, 0.0};
    case Load::Short: return {-1.0, 0.0};
    case Load::Antenna: {
        // Zero at resonance, where the impedance is purely antennaOhm; negative below and positive
        // above.
        const double detune = hz / antennaResonanceHz - antennaResonanceHz / hz;
        return reflectionOf({antennaOhm, antennaQ * antennaOhm * detune});
    }
    case Load::Attenuator:
        // A matched attenuator into a matched detector.
        return {0.0, 0.0};
    case Load::Cable: {
        // Loss grows with the square root of frequency, so at 40 MHz it is twice that at 10 MHz.
        const double lossDb = cableDbPer100mAt10MHz * cableMetres / 100.0 * std::sqrt(hz / 10e6);
        // The wave crosses the cable twice, so loss and angle are doubled here and single in
        // transmission(). The far end reflects everything without a sign change, as an open end
        // does.
        const double magnitude = std::pow(10.0, -2.0 * lossDb / 20.0);
        const double angle = -2.0 * 2.0 * std::numbers::pi * hz * cableMetres / (cableVelocity * kLightMetresPerSecond);
        return std::polar(magnitude, angle);
    }
    }
    return {0.0, 0.0};
}

std::complex<double> LoadModel::transmission(double hz) const {
    hz = std::max(hz, 1.0);
    switch (load) {
    case Load::Attenuator: return std::polar(std::pow(10.0, -attenuatorDb / 20.0), 0.0);
    case Load::Through: return {1.0, 0.0};
    case Load::Cable: {
        const double lossDb = cableDbPer100mAt10MHz * cableMetres / 100.0 * std::sqrt(hz / 10e6);
        const double angle = -2.0 * std::numbers::pi * hz * cableMetres / (cableVelocity * kLightMetresPerSecond);
        return std::polar(std::pow(10.0, -lossDb / 20.0), angle);
    }
    // Loads with no path through them show just the isolation: 60 dB, a factor of 0.001.
    default: return std::polar(std::pow(10.0, -kIsolationDb / 20.0), 0.0);
    }
}

SampleWords wordsFor(std::complex<double> c) {
    const double magnitude = std::abs(c);
    // A perfect match has no finite loss: it reads as the top of the detector's range.
    const double lossDb = magnitude > 0 ? -20.0 * std::log10(magnitude) : 1e9;
    // No loss reads 344, and from about 39.8 dB upwards the reading stays at 1023.
    const double mag = std::round((lossDb + 20.16) * 1023.0 / 60.0);
    // The sign of the phase is lost: +60 and -60 degrees both read 341.
    const double phase = std::round(std::fabs(std::arg(c)) * 180.0 / std::numbers::pi * 1023.0 / 180.0);
    return {static_cast<uint16_t>(std::clamp(phase, 0.0, 1023.0)),
            static_cast<uint16_t>(std::clamp(mag, 0.0, 1023.0))};
}

// Phase comes first, each word low byte first. A short circuit in reflection reads phase 1023 and
// magnitude 344, sent as FF 03 58 01.
std::string sampleBytes(SampleWords w) {
    std::string bytes(4, '\0');
    bytes[0] = static_cast<char>(w.phase & 0xFF);
    bytes[1] = static_cast<char>(w.phase >> 8);
    bytes[2] = static_cast<char>(w.mag & 0xFF);
    bytes[3] = static_cast<char>(w.mag >> 8);
    return bytes;
}

}  // namespace dizuvoz
