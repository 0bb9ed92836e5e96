#pragma once
// The analyser's shared state: one plain struct that the main window, the sweep engine
// and every dialog read and write directly. The application owns exactly one instance
// (about 110 KB: keep it static or on the heap, never on a small stack).
//
// Every array has a fixed size, so a sweep, its computation and its drawing allocate no
// point storage. Invariants the code relies on:
//  - Samples lies within 10..1000; arrays hold indices 0..Samples+1 (a sweep reads
//    Samples+2 points).
//  - M1Index and M2Index never exceed Samples.
//  - Measuring is possible only while HardwareText is not empty and ComNumber is not 0.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace analyser {

// A text of at most 255 characters: a longer value is cut to its first 255 characters
// when assigned. Characters are counted as UTF-8 code points, so a cut never splits one.
class ShortText {
public:
    static constexpr std::size_t kMaxChars = 255;

    ShortText() = default;
    ShortText(std::string_view text) { assign(text); }
    ShortText(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }
    ShortText(const std::string& text) { assign(text); }

    ShortText& operator=(std::string_view text) { assign(text); return *this; }
    ShortText& operator=(const char* text) { assign(text ? std::string_view(text) : std::string_view()); return *this; }
    ShortText& operator=(const std::string& text) { assign(text); return *this; }

    const std::string& str() const { return m_text; }
    operator const std::string&() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    bool empty() const { return m_text.empty(); }
    std::size_t size() const { return m_text.size(); }  // bytes

    friend bool operator==(const ShortText& a, const ShortText& b) { return a.m_text == b.m_text; }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.m_text == b; }
    friend bool operator==(const ShortText& a, const char* b) { return a.m_text == b; }
    friend std::string operator+(const ShortText& a, const std::string& b) { return a.m_text + b; }
    friend std::string operator+(const std::string& a, const ShortText& b) { return a + b.m_text; }
    friend std::string operator+(const ShortText& a, const char* b) { return a.m_text + b; }
    friend std::string operator+(const char* a, const ShortText& b) { return a + b.m_text; }
    friend std::string operator+(const ShortText& a, const ShortText& b) { return a.m_text + b.m_text; }

    // The first maxChars code points of text (bytes that are not valid UTF-8 count as one each).
    static std::string cut(std::string_view text, std::size_t maxChars = kMaxChars);

private:
    void assign(std::string_view text) { m_text = cut(text); }
    std::string m_text;
};

inline std::string ShortText::cut(std::string_view text, std::size_t maxChars) {
    std::size_t pos = 0;
    std::size_t chars = 0;
    while (pos < text.size() && chars < maxChars) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        std::size_t len = 1;
        if (lead >= 0xF0 && lead <= 0xF4) len = 4;
        else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
        else if (lead >= 0xC2 && lead <= 0xDF) len = 2;
        if (len > 1) {
            if (pos + len > text.size()) len = 1;
            for (std::size_t k = 1; k < len; ++k) {
                if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) { len = 1; break; }
            }
        }
        pos += len;
        ++chars;
    }
    return std::string(text.substr(0, pos));
}

static_assert(std::endian::native == std::endian::little,
              "CalibrationRecord is read and written as little-endian bytes");

// The stored calibration, 4008 bytes, little-endian; also the calibration file's content
// before compression. Table entry k (1..1000) is element k - 1 of its array and stands
// for the frequency FMinHz + k x step when measured, k x FMaxHz / 1000 when looked up.
// Entry value = 344 - raw magnitude word (511 - word in the VNA1 variant).
struct CalibrationRecord {
    static constexpr int32_t kMagic = 30092008;   // 0x01CB2AE8
    static constexpr int kEntries = 1000;

    int32_t Magic = 0;
    uint8_t ReflectionDone = 0;                   // 1 after a reflection step
    uint8_t TransmissionDone = 0;                 // 1 after a transmission step
    uint8_t Reserved[2] = {};                     // kept as read from a file
    int16_t ReflectionCal[kEntries] = {};
    int16_t TransmissionCal[kEntries] = {};

    // Entry k, 1-based as the tables number them; k must lie within 1..1000.
    int16_t reflection(int k) const { return ReflectionCal[k - 1]; }
    int16_t transmission(int k) const { return TransmissionCal[k - 1]; }
};
static_assert(sizeof(CalibrationRecord) == 4008);
static_assert(offsetof(CalibrationRecord, ReflectionDone) == 4);
static_assert(offsetof(CalibrationRecord, TransmissionDone) == 5);
static_assert(offsetof(CalibrationRecord, ReflectionCal) == 8);
static_assert(offsetof(CalibrationRecord, TransmissionCal) == 2008);

// Row of the Colors table.
enum ColorItem : int {
    ColorSwr = 0, ColorZ, ColorRL, ColorPhase, ColorRs, ColorXs, ColorBottom, ColorFrame,
    ColorOhms, ColorM1, ColorM2, ColorSwrMini, ColorItemCount
};
// Column of the Colors table (also the render target number).
enum ColorTarget : int { TargetScreen = 0, TargetImage = 1, TargetPrinter = 2, ColorTargetCount };

// Column of the BandTable.
enum BandColumn : int { BandStart = 0, BandStop = 1, BandMarker1 = 2, BandMarker2 = 3, BandColumnCount };

inline constexpr int kMaxSamples = 1000;
inline constexpr int kMinSamples = 10;
inline constexpr int kRawPoints = 1004;       // RawPhase, RawMag, CalSweepRef, CalSweepTra, ReactanceDir
inline constexpr int kComputedPoints = 1003;  // FreqHz .. CPicoF
// A sweep of kMaxSamples reads points 0..kMaxSamples + 1 and computes 0..kMaxSamples.
static_assert(kRawPoints > kMaxSamples + 1 && kComputedPoints > kMaxSamples);
inline constexpr int kBandRows = 21;          // rows 1..19 hold bands; 0 and 20 none
inline constexpr int kLangSlots = 70;

struct Variables {
    // Instrument, sweep range and sweep
    uint32_t FMinHz = 100000;          // lowest hardware frequency at extender factor 1, Hz
    uint32_t FMaxHz = 180000000;       // highest hardware frequency at factor 1, Hz; calibration table scale
    uint32_t SettingsMaxHz = 180000000; // "DDS Hz" as start-up read it; leaving VNA1 brings it back
    bool Vna1Mode = false;             // 1..65 MHz variant: -10 dB on losses, calibration constant 511
    double DdsFactor = 10.737523;      // DDS counts per Hz
    uint8_t Multiplier = 1;            // frequency extender factor: 1, 4, 8 or 16
    uint32_t FStartHz = 1000000;       // sweep start as the user sees it, Hz
    uint32_t FEndHz = 180000000;       // sweep end as the user sees it, Hz
    std::string LastStartText = "1";   // last accepted start edit text, MHz
    std::string LastEndText = "180";   // last accepted end edit text, MHz
    uint16_t Samples = 500;            // frequency intervals, 10..1000
    float StepHz = 358000;             // step of the last sweep, Hz
    bool RecalcCal = true;             // CalSweepRef/CalSweepTra must be rebuilt by the next sweep

    // Instrument link and continuous sweeping
    uint8_t ComNumber = 0;             // configured COMn; 0 = no port
    bool ComSelected = false;          // the configured port is present
    bool ComOpen = false;              // the program treats the port as open
    std::string HardwareText = "( Hardware )";
    bool Idle = true;                  // no continuous sweeping runs

    // Mode, markers and display
    bool TransmissionMode = false;
    uint8_t ModeIndex = 0;             // 0 Antenna, 1 Cable loss, 2 Cable length, 3 Transmission
    std::string ModeName = "Antenne";
    std::string ModeCaption;
    bool PhaseHalfRange = true;        // unsigned phase display 0..180 degrees
    double RLOffset = 0;               // dB, -60..60, added when plotting
    uint8_t RLScale = 30;              // dB, 30 or 60
    double Velocity = 0.66;
    bool MarkersPlaced = true;
    uint8_t BandIndex = 0;             // 1..19; 0 = none
    uint8_t InputMode = 0;
    bool MemoOn = false;
    double MemoRatio = 0;
    uint16_t M1Index = 0;
    uint16_t M2Index = 0;
    uint16_t SwrMinIndex = 0;
    int32_t GraphWidth = 0;            // pixels: window width - 130
    int32_t GraphHeight = 0;           // pixels: window height - 180
    double PointsPerPixel = 0;
    bool SaveImageFlag = false;
    bool PrintFlag = false;
    std::string GraphTitle;
    uint8_t PrinterIndex = 0;
    uint32_t Colors[ColorItemCount][ColorTargetCount] = {};   // 0x00BBGGRR, [item][target]
    std::string BandTable[BandColumnCount][kBandRows];        // MHz texts, [column][row]
    std::string ZoomSave[4];

    // Files and language
    std::string AppDir;                // working directory at start-up, ending in the separator
    std::string ProgramDir;            // folder of the program file (its Lng holds the shipped
                                       // language files); empty: only AppDir is searched
    std::string DecimalChar;           // the locale's decimal separator, one character
    ShortText LanguageFile = "Francais";
    ShortText LangText[kLangSlots];
    analyser::CalibrationRecord CalibrationRecord;

    // Point arrays; index 0 is the first frequency
    uint16_t RawPhase[kRawPoints] = {};
    uint16_t RawMag[kRawPoints] = {};
    int16_t CalSweepRef[kRawPoints] = {};
    int16_t CalSweepTra[kRawPoints] = {};
    double FreqHz[kComputedPoints] = {};   // Hz
    double SwrRatio[kComputedPoints] = {};
    double ZAbsOhm[kComputedPoints] = {};
    double LossDb[kComputedPoints] = {};   // dB, >= 0 after computation
    double PhaseDeg[kComputedPoints] = {};
    double RsOhm[kComputedPoints] = {};
    double XsOhm[kComputedPoints] = {};
    double LMicroH[kComputedPoints] = {};
    double CPicoF[kComputedPoints] = {};
    bool ReactanceDir[kRawPoints] = {};    // true: the reflection angle decreased from the previous point
};

}  // namespace analyser
