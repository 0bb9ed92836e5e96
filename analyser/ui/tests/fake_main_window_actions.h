/*
 * Writes most requests into calls as text, in the order they came, with any logged arguments after
 * a space, so a test can compare a whole sequence. Enabling acts on the window member instead and
 * leaves no entry.
 */
#pragma once
// A stand-in for the main window in dialog tests: a plain top-level window that takes
// the enabling, and a record of everything else a dialog asked for.
#include <QString>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "analyser/ui/main_window_actions.h"
#include "testing/qt_application.h"

namespace analyser::ui::test {

class FakeMainWindowActions : public MainWindowActions {
public:
    // The fixed geometry spans x 100 to 899 and y 50 to 619, so a position relative to it can be
    // worked out.
    FakeMainWindowActions() {
        window.setObjectName("FakeMainWindow");
        window.setGeometry(100, 50, 800, 570);
    }

    // The fake owns this window, so the pointer must not outlive it.
    QWidget* mainWindow() override { return &window; }
    void redrawGraph() override { calls.push_back("redrawGraph"); }
    void applyCaptions() override { calls.push_back("applyCaptions"); }
    void refreshSwatches() override { calls.push_back("refreshSwatches"); }
    void setMarkers(int m1Index, int m2Index) override {
        calls.push_back("setMarkers");
        // Only the last pair is kept, and its values are not in calls.
        markers = {m1Index, m2Index};
    }
    void setVelocityFactorText(const std::string& text) override {
        calls.push_back("setVelocityFactorText " + text);
    }
    bool enterMarkerFrequency(int marker, const QString& text) override {
        // Marker 2 with "14.2" gives "enterMarkerFrequency 2 14.2", logged even when the answer is
        // a refusal.
        calls.push_back("enterMarkerFrequency " + std::to_string(marker) + " " + text.toStdString());
        return acceptMarkerFrequency;
    }
    void returnToAntennaMode() override { calls.push_back("returnToAntennaMode"); }
    void extenderOff() override { calls.push_back("extenderOff"); }
    void setMainEnabled(bool enabled) override { window.setEnabled(enabled); }
    void applyPortChoice() override { calls.push_back("applyPortChoice"); }
    void setPrintAvailable(bool available) override {
        calls.push_back(std::string("setPrintAvailable ") + (available ? "1" : "0"));
    }
    void printGraph(const QString& printerName) override { calls.push_back("printGraph " + printerName.toStdString()); }

private:
    // Declared before the window: a widget needs the application first.
    bool m_applicationReady = (testsupport::testApplication(), true);

public:
    QWidget window;
    std::vector<std::string> calls;
    // Stays at -1, -1 until setMarkers is called.
    std::pair<int, int> markers{-1, -1};
    // Set to false to play a refused frequency.
    bool acceptMarkerFrequency = true;
};

}  // namespace analyser::ui::test
