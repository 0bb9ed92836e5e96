#pragma once
// The analyser's link to the instrument: opening and closing the port, the sweep with
// its wait and parsing, the calibration values taken for each point, parking, the CW
// output of the generator and the presence probe.
//
// Wire format (115200 bit/s 8N1): a command is four decimal lines, each ended by a
// carriage return alone: mode ("0" reflection, "1" transmission), start DDS word, point
// count N, step DDS word. The instrument answers 4 x N bytes: per point the phase word
// and then the magnitude word, each low byte first.
//
// Every operation runs on the window thread and blocks it. Failures are reported once,
// through showMessage, with the analyser's texts; serial-layer errors (a port that
// cannot be opened, a device that vanished or stopped taking data) show the layer's text,
// which names the port. A port whose write failed is closed (ComOpen false): it can only
// fail again, and the next task opens it afresh. No operation throws.
#include "analyser/core/instrument_port.h"
#include "analyser/core/variables.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace analyser {

// What the sweep engine does to the main window.
class SweepView {
public:
    virtual ~SweepView() = default;
    virtual void setLed(bool on) = 0;                               // Led.Status
    virtual void setProgressText(const std::string& text) = 0;      // LabelCOM caption
    virtual void setStepText(const std::string& text) = 0;          // LabelSteps caption
    // After a time-out: BpMesureBoucle gets its idle look (the retry kind, with the
    // toolkit's retry caption) and TimerBoucle is switched off.
    virtual void sweepTimedOut() = 0;
    // Check mark of the menu item Compenserlebugdufirmware.
    virtual bool stepBugCompensation() const = 0;
};

inline constexpr const char* kPortAccessError = "Error ComPort Acces ! (2)";
inline constexpr const char* kNoReceiptError = "No receipt of the data since the material ! (1)";
inline constexpr std::chrono::milliseconds kSweepTimeout{51840};   // 0.0006 day
inline constexpr std::chrono::milliseconds kProbeWait{1000};
inline constexpr const char* kProbeStartWord = "10738087";           // about 1 MHz, fixed

// Round(f / multiplier x factor), halves to even, in extended precision.
int64_t DdsWord(long double hz, int multiplier, long double countsPerHz);
// The four lines of a command: "mode\rstart\rcount\rstep\r".
std::string sweepCommandText(bool transmission, int64_t startWord, int64_t count, int64_t stepWord);
// "p%" with p = Round(received / expected x 100), at most 100.
std::string progressText(std::size_t received, std::size_t expected);

class InstrumentLink {
public:
    InstrumentLink(Variables& vars, InstrumentPort& port, LinkClock& clock);

    // Where the link reports; null (the start) reports nowhere and leaves the step bug
    // uncompensated. The view must outlive the link or be taken away first.
    void setView(SweepView* view) { m_view = view; }

    // n = Round((end - start) / samples); LabelSteps := "(Step : n Hz)". Returns n.
    int32_t ShowStep(double startHz, double endHz, double samples);
    // True when the port is open; reports why not.
    bool OpenPort();
    void ClosePort();
    // One sweep of samples + 2 points; the port must be open. True when the reply was
    // received and parsed into RawPhase and RawMag.
    bool Sweep(uint16_t samples, bool transmission, double startHz, double endHz);
    // Sends the park command ("0", "10", "1", "0") and closes the port, if ComOpen.
    bool ParkInstrument();
    // Puts out Round(f x factor) as a one-point command; the port must be open and stays so.
    bool SetGeneratorFrequency(double hz, double countsPerHz);
    // Probe lines on a port just opened and purged: "0", "10738087", "1", "0", then
    // 1000 ms; true when exactly 4 bytes are waiting. The caller closes the port.
    bool probeInstrument();

private:
    bool send(const std::string& line);   // one line plus CR; false after a reported error
    void serialFailure(const std::string& text);
    void closeAfterFailure();   // a port whose write failed: closed, ComOpen false
    void takeCalibrationValues(uint16_t samples, double startHz, double endHz);
    SweepView& view();   // the view set, or one that shows nothing

    struct CalibrationInputs {
        double startHz = 0, endHz = 0;
        uint16_t samples = 0;
        uint8_t multiplier = 0;
        uint32_t fMaxHz = 0;
        bool operator==(const CalibrationInputs&) const = default;
    };

    Variables& m_vars;
    InstrumentPort& m_port;
    LinkClock& m_clock;
    SweepView* m_view = nullptr;
    bool m_haveCalibrationInputs = false;
    CalibrationInputs m_lastCalibrationInputs;
    std::string m_reply;
};

}  // namespace analyser
