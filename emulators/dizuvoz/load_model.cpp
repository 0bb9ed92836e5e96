#include "emulators/dizuvoz/load_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dizuvoz {

namespace {
constexpr double kReferenceOhm = 50.0;
constexpr double kLightMetresPerSecond = 299792458.0;
constexpr double kIsolationDb = 60.0;

std::complex<double> reflectionOf(std::complex<double> z) {
    return (z - kReferenceOhm) / (z + kReferenceOhm);
}
}  // namespace

std::optional<Load> parseLoad(const std::string& name) {
    if (name == "50ohm") return Load::FiftyOhm;
    if (name == "open") return Load::Open;
    if (name == "short") return Load::Short;
    if (name == "antenna") return Load::Antenna;
    if (name == "attenuator") return Load::Attenuator;
    if (name == "cable") return Load::Cable;
    return std::nullopt;
}

std::string loadName(Load load) {
    switch (load) {
    case Load::FiftyOhm: return "50ohm";
    case Load::Open: return "open";
    case Load::Short: return "short";
    case Load::Antenna: return "antenna";
    case Load::Attenuator: return "attenuator";
    case Load::Cable: return "cable";
    }
    return "?";
}

std::complex<double> LoadModel::reflection(double hz) const {
    hz = std::max(hz, 1.0);
    switch (load) {
    case Load::FiftyOhm: return {0.0, 0.0};
    case Load::Open: return {1.0, 0.0};
    case Load::Short: return {-1.0, 0.0};
    case Load::Antenna: {
        const double detune = hz / antennaResonanceHz - antennaResonanceHz / hz;
        return reflectionOf({antennaOhm, antennaQ * antennaOhm * detune});
    }
    case Load::Attenuator:
        // A matched attenuator into a matched detector.
        return {0.0, 0.0};
    case Load::Cable: {
        const double lossDb = cableDbPer100mAt10MHz * cableMetres / 100.0 * std::sqrt(hz / 10e6);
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
    case Load::Cable: {
        const double lossDb = cableDbPer100mAt10MHz * cableMetres / 100.0 * std::sqrt(hz / 10e6);
        const double angle = -2.0 * std::numbers::pi * hz * cableMetres / (cableVelocity * kLightMetresPerSecond);
        return std::polar(std::pow(10.0, -lossDb / 20.0), angle);
    }
    default: return std::polar(std::pow(10.0, -kIsolationDb / 20.0), 0.0);
    }
}

SampleWords wordsFor(std::complex<double> c) {
    const double magnitude = std::abs(c);
    // A perfect match has no finite loss: it reads as the top of the detector's range.
    const double lossDb = magnitude > 0 ? -20.0 * std::log10(magnitude) : 1e9;
    const double mag = std::round((lossDb + 20.16) * 1023.0 / 60.0);
    const double phase = std::round(std::fabs(std::arg(c)) * 180.0 / std::numbers::pi * 1023.0 / 180.0);
    return {static_cast<uint16_t>(std::clamp(phase, 0.0, 1023.0)),
            static_cast<uint16_t>(std::clamp(mag, 0.0, 1023.0))};
}

std::string sampleBytes(SampleWords w) {
    std::string bytes(4, '\0');
    bytes[0] = static_cast<char>(w.phase & 0xFF);
    bytes[1] = static_cast<char>(w.phase >> 8);
    bytes[2] = static_cast<char>(w.mag & 0xFF);
    bytes[3] = static_cast<char>(w.mag >> 8);
    return bytes;
}

}  // namespace dizuvoz
