#pragma once
// What a dialog may ask of the main window. TFormVna implements it; dialog tests use a
// fake, so a dialog never needs the whole main window.
#include <string>

class QString;
class QWidget;

namespace analyser::ui {

class MainWindowActions {
public:
    virtual ~MainWindowActions() = default;

    // The main window itself: dialogs centre on it and stay above it.
    virtual QWidget* mainWindow() = 0;
    // DrawGraph with the current state and switches.
    virtual void redrawGraph() = 0;
    // Loads the language file named in the state and captions every control with it; the
    // mode's name follows, the measurement, markers and switches stay as they are.
    virtual void applyCaptions() = 0;
    // The curve colour swatches beside the check boxes, from the screen colours.
    virtual void refreshSwatches() = 0;
    // Puts the markers on these sample indices and redraws.
    virtual void setMarkers(int m1Index, int m2Index) = 0;
    // Puts a velocity factor text into the cable panel, which recomputes the length.
    virtual void setVelocityFactorText(const std::string& text) = 0;
    // A frequency typed in MHz for marker 1 or 2: the marker goes to the nearest point
    // and the window redraws. False when refused: not a number (reported) or outside the
    // sweep range (silently).
    virtual bool enterMarkerFrequency(int marker, const QString& text) = 0;
    // Clicks the Antenna mode item (the mode switch runs as from the menu).
    virtual void returnToAntennaMode() = 0;
    // Turns the frequency extender off, as its "Inactif" menu item does.
    virtual void extenderOff() = 0;
    // A dialog shown over the main window disables it and enables it again on closing.
    virtual void setMainEnabled(bool enabled) = 0;
    // A port was chosen (ComNumber, HardwareText): the caption, the dizuVOZ menu and the
    // sweep buttons follow it.
    virtual void applyPortChoice() = 0;
    // The print command of the File menu, enabled only while the system lists a printer.
    virtual void setPrintAvailable(bool available) = 0;
    // One print of the graph on the printer of that name: asks for its title, renders for
    // the printer and sends the job. A printer gone meanwhile is reported and nothing prints.
    virtual void printGraph(const QString& printerName) = 0;
};

}  // namespace analyser::ui
