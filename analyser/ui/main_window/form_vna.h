#pragma once
// TFormVna: the analyser's main window. It holds the controls (objectName as the
// window description names them) and the handlers of the start-up, closing, resizing and
// the three ways of measuring. State lives in the application's Variables; arithmetic,
// protocol and drawing live in analyser_core and analyser_render.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "analyser/core/instrument_port.h"
#include "analyser/core/sweep_engine.h"
#include "analyser/core/variables.h"
#include "analyser/render/draw_graph.h"
#include "analyser/ui/analyser_context.h"
#include "analyser/ui/main_window_actions.h"
#include "analyser/ui/widgets/focus_guard.h"
#include "analyser/ui/widgets/focus_keeper.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QColor;
class QEvent;
class QKeyEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QLockFile;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;
class QToolButton;
class QWidget;
class TLed;

namespace analyser::ui {
class FileDialogs;
struct MenuRow;
}  // namespace analyser::ui

class TFormVna : public QMainWindow, public analyser::ui::MainWindowActions, public analyser::SweepView {
    Q_OBJECT
public:
    // Builds the controls and the menu; the application then runs FormVNACreate.
    explicit TFormVna(const analyser::ui::AnalyserServices& services);
    ~TFormVna() override;

    // True when another copy runs: the message was shown and this copy must end at once.
    bool refusedAsSecondCopy() const { return m_secondCopy; }

    analyser::Variables& vars() { return V; }

    // What the sweep engine shows in this window (form_vna_measure.cpp).
    void setLed(bool on) override;
    void setProgressText(const std::string& text) override;
    void setStepText(const std::string& text) override;
    void sweepTimedOut() override;
    bool stepBugCompensation() const override;

    // What a dialog may ask of this window.
    QWidget* mainWindow() override { return this; }
    void redrawGraph() override { DrawGraph(); }
    void applyCaptions() override;
    void refreshSwatches() override { applySwatches(); }
    void setMarkers(int m1Index, int m2Index) override;
    void setVelocityFactorText(const std::string& text) override;
    void returnToAntennaMode() override;
    void extenderOff() override { MultiplicateurNonClick(); }
    void setMainEnabled(bool enabled) override;   // form_vna_keys.cpp
    void setPrintAvailable(bool available) override;
    void printGraph(const QString& printerName) override;
    bool enterMarkerFrequency(int marker, const QString& text) override;
    void applyPortChoice() override;

    // Handlers (names of the window description).
    void FormVNACreate();
    void FormVNAClose();
    void FormVNACanResize(int newWidth, int newHeight);
    void BpUneMesureClick();
    void BpMesureBoucleClick();
    void TimerBoucleTimer();
    // Stops continuous sweeping as its button does (the instrument parked, the port
    // closed); does nothing while the loop is not running.
    void stopLoop();
    void FormShortCut(int key);
    bool FindPreviousInstance();

    void ApplyMode();
    bool ValidateSweepInputs();
    void MAntenneClick();
    void MPerteClick();
    void MLongueurClick();
    void MTransmissionClick();
    void EditFrDebutChange();
    void EditFrFinChange();
    void EditEchantillonsChange();
    void EditCalageRlChange();
    void EditCalageRlExit();

    // Menu handlers. A checkable item's check mark has been inverted by the menu (a
    // click, a shortcut or trigger()) when its handler runs.
    void MFichierClick();
    void MQuitterClick();
    void MTracer50ohmsClick();
    void MTracerFrequencesClick();
    void MPlacerMarqueur1Click();
    void M1m2BandeDefClick();
    void N180Click();
    void N360Click();
    void CompenserlebugdufirmwareClick();
    void EnableFreqExtClick();

    // Data files and CSV export (form_vna_files.cpp).
    void MChargerVnaClick();
    void MSauverVnaClick();
    void MSauverCSVClick();

    // The graph as a BMP or PNG file and on a printer (form_vna_export.cpp).
    void MSauverBmpClick();
    void MSauverPNGClick();
    void MImprimerClick();

    // Menu handlers, each in the file of its own job.
    void MGenerateurClick();
    void N160a10mClick();
    void N1a180mhzClick();
    void N160mClick();
    void N80mClick();
    void N60mClick();
    void N40mClick();
    void N30mClick();
    void N20mClick();
    void N17mClick();
    void N15mClick();
    void N12mClick();
    void N10mClick();
    void N6mClick();
    void N4mClick();
    void N2mClick();
    void N70cmClick();
    void N23cmClick();
    void N13cmClick();
    void Perso11Click();
    void Perso21Click();
    void Perso31Click();
    void MultiplicateurNonClick();
    void Multiplicateurx4Click();
    void Multiplicateurx8Click();
    void Multiplicateurx16Click();
    void MPortSerieClick();
    void MCalibrerDDSClick();
    void MEtalonnageT1Click();   // form_vna_calibration.cpp
    void MEtalonnageR1Click();
    void VNA11Click();
    void MBandespredefinisSClick();
    void ChangeCouleursClick();
    void MLanguageClick();
    void MAproposClick();

    void DrawGraph();   // form_vna_graph.cpp
    // The window's switches that DrawGraph follows, read from and written to their controls.
    analyser::GraphControls graphControls() const;
    void showGraphControls(const analyser::GraphControls& c);

    // Cable panel and the L/C calculator's button.
    void BpMesureAutoClick();
    void EditVeloChange();
    void BpCoefLongClick();
    void BpListeVeloClick();
    void BpCalculeClick();
    // OK of the value entry in its known-length mode: the velocity factor from a length
    // in metres (text as typed); false when the text is not a number.
    bool applyKnownCableLength(const QString& lengthText);
    // Markers, zoom and switches (form_vna_markers.cpp). Mouse positions are pixels of
    // the graph picture.
    void ImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImageMouseMove(int x, int y);
    void BpM1PClick();
    void BpM1MClick();
    void BpM2PClick();
    void BpM2MClick();
    void EditFrM1DblClick();
    void EditFrM2DblClick();
    void EditFrM1Change();
    void EditFrM2Change();
    void PlaceBandMarkers();
    void BpZoomClick();
    void BpunZoomClick();
    void TraceCourbesMouseUp();
    void Echelle30MouseUp();
    void Echelle60MouseUp();
    void TraceM1MouseUp();
    void TraceM2MouseUp();
    void TraceMiniMouseUp();
    void GrosSWRMouseUp();
    void GrosM1MouseUp();
    void GrosM2MouseUp();

    // The sweep buttons, the lamp and progress, the range, samples and offset edits, the
    // graph picture, the status bar, the loop timer and the legend swatches.
    QPushButton* BpMesureBoucle = nullptr;
    QPushButton* BpUneMesure = nullptr;
    TLed* Led = nullptr;
    QLabel* LabelLecture = nullptr;
    QLabel* LabelCOM = nullptr;
    QLineEdit* EditFrDebut = nullptr;
    QLineEdit* EditFrFin = nullptr;
    QLineEdit* EditEchantillons = nullptr;
    QLineEdit* EditCalageRl = nullptr;
    QLabel* LabelSteps = nullptr;
    QLabel* Image = nullptr;
    QStatusBar* Barre = nullptr;
    std::array<QLabel*, 8> BarrePanels{};
    QTimer* TimerBoucle = nullptr;
    QFrame *ShapeSwr = nullptr, *ShapeZ = nullptr, *ShapeRl = nullptr, *ShapePhase = nullptr,
           *ShapeRs = nullptr, *ShapeXs = nullptr, *ShapeM1 = nullptr, *ShapeM2 = nullptr,
           *ShapeMini = nullptr;

    // Curve, marker and display switches.
    QCheckBox *TraceSWR = nullptr, *TraceZ = nullptr, *TraceRL = nullptr, *TracePhase = nullptr,
              *TraceRs = nullptr, *TraceXS = nullptr, *TraceM1 = nullptr, *TraceM2 = nullptr,
              *TraceMini = nullptr, *GrosSWR = nullptr, *GrosM1 = nullptr, *GrosM2 = nullptr;
    QRadioButton *Echelle30 = nullptr, *Echelle60 = nullptr, *RbEpais = nullptr, *RBfin = nullptr;

    // Read-out rows and panels.
    QWidget *PanelSWR = nullptr, *PanelZ = nullptr, *PanelRL = nullptr, *PanelPhase = nullptr,
            *PanelRx = nullptr, *PanelBwQ = nullptr, *PanelMini = nullptr, *PanelPertes = nullptr,
            *PanelLong = nullptr;
    QLineEdit *EditFrM1 = nullptr, *EditSwrM1 = nullptr, *EditZM1 = nullptr, *EditRlM1 = nullptr,
              *EditPhaseM1 = nullptr, *EditRsM1 = nullptr, *EditXsM1 = nullptr, *EditXlM1 = nullptr;
    QLineEdit *EditFrM2 = nullptr, *EditSwrM2 = nullptr, *EditZM2 = nullptr, *EditRlM2 = nullptr,
              *EditPhaseM2 = nullptr, *EditRsM2 = nullptr, *EditXsM2 = nullptr, *EditXlM2 = nullptr;
    QLineEdit *EditFrSwr = nullptr, *EditSwrSwr = nullptr, *EditZSwr = nullptr, *EditRlSwr = nullptr,
              *EditPhaseSwr = nullptr, *EditRsSwr = nullptr, *EditXsSwr = nullptr;
    QLineEdit *EditBw = nullptr, *EditQ = nullptr, *EditLong = nullptr, *EditVelo = nullptr,
              *EditPerteMini = nullptr, *EditPerteMaxi = nullptr, *EditPerteMoyenne = nullptr;
    QLabel *LabelXsM = nullptr, *LabelXlM = nullptr, *LabelRlM = nullptr, *LabelMode = nullptr,
           *LabelVisuel = nullptr;
    QPushButton *BpMesureAuto = nullptr, *BpCoefLong = nullptr, *BpZoom = nullptr, *BpunZoom = nullptr;
    QPushButton* BpListeVelo = nullptr;
    QToolButton* BpCalcule = nullptr;
    QToolButton *BpM1P = nullptr, *BpM1M = nullptr, *BpM2P = nullptr, *BpM2M = nullptr;

    // Menu.
    QMenu *MFichier = nullptr, *MMode = nullptr, *MBandespredefinis = nullptr,
          *MModuleMultiplicateur = nullptr, *MParametres = nullptr, *MPhase = nullptr,
          *MConfigurations = nullptr, *MDizuVOZ = nullptr;
    QAction *MChargerVna = nullptr, *MSauverVna = nullptr, *MSauverCSV = nullptr,
            *MSauverBmp = nullptr, *MSauverPNG = nullptr, *MImprimer = nullptr, *MQuitter = nullptr;
    QAction *MAntenne = nullptr, *MPerte = nullptr, *MLongueur = nullptr, *MTransmission = nullptr,
            *MGenerateur = nullptr;
    QAction *N160a10m = nullptr, *N1a180mhz = nullptr;
    QAction *N160m = nullptr, *N80m = nullptr, *N60m = nullptr, *N40m = nullptr, *N30m = nullptr,
            *N20m = nullptr, *N17m = nullptr, *N15m = nullptr, *N12m = nullptr, *N10m = nullptr,
            *N6m = nullptr, *N4m = nullptr, *N2m = nullptr, *N70cm = nullptr, *N23cm = nullptr,
            *N13cm = nullptr, *Perso11 = nullptr, *Perso21 = nullptr, *Perso31 = nullptr;
    QAction *MultiplicateurNon = nullptr, *Multiplicateurx4 = nullptr, *Multiplicateurx8 = nullptr,
            *Multiplicateurx16 = nullptr;
    QAction *MTracer50ohms = nullptr, *MTracerFrequences = nullptr, *MPlacerMarqueur1 = nullptr,
            *M1m2BandeDef = nullptr;
    QAction *N180 = nullptr, *N360 = nullptr;
    QAction *MPortSerie = nullptr, *MCalibrerDDS = nullptr, *MEtalonnageT1 = nullptr,
            *MEtalonnageR1 = nullptr, *Compenserlebugdufirmware = nullptr, *VNA11 = nullptr,
            *MBandespredefinisS = nullptr, *MCouleurs = nullptr, *MLanguage = nullptr,
            *EnableFreqExt = nullptr;
    QAction *MApropos = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void addMenuRow(const analyser::ui::MenuRow& row);
    void setLoopIdleLook();
    void setLoopRunningLook();
    void setLoopInputsEnabled(bool enabled);
    void setWindowCaption(const std::string& text);
    std::string modeCaptionLine() const;
    void applySwatches();
    void captionFromLanguage();   // LoadLanguage, and its captions onto the controls
    void readPortCatalogue();
    void createPortWindow();
    void startPortPresencePrompt();
    void endOtherWindows();
    void loadCalibration();
    void pause(int ms);
    void afterGoodSweep();
    bool openLoopPort();
    void beginLoop();
    void endLoop();
    void loopBackToIdle();
    void setCableStatus(const QColor& colour, const QString& text);
    void bandItemClick(int row);
    void rebuildBandMenu();   // the band items follow the extender factor
    void extenderItemClick(QAction* item, int multiplier);
    void sweepUnlessLooping();
    bool autoMeasurePass(int pass);
    bool shortcutWindowActive() const;
    bool spaceSweeps() const;   // Space would press BpUneMesure now
    // Where the focus goes when no control has a better claim: "1 Sweep", so that Enter
    // makes one sweep and never starts the loop; the start edit while it is disabled.
    QWidget* oneSweepFocus() const;
    bool menuShortcutOverEdit(QObject* watched, QKeyEvent* key) const;
    std::string loopStoppedCaption() const;
    void connectMarkerControls();
    void placeZoomButtons();
    void placeReadOuts();   // after the captions change language: range edits and read-outs
    QRect layoutReadOuts(const QFont& font);
    void sizeHoverPanels();
    void updateZoomEnabled();
    bool antennaMode() const;
    QObject* switchControl(const char* name) const;
    void stepMarker(QCheckBox* box, uint16_t& index, int delta);
    void openMarkerEntry(int marker);
    bool enterMarkerText(int marker, const std::string& text, bool ignoreThousands);
    void enterMarkerUnseen(int marker, const std::string& text, bool ignoreThousands);
    void markerBoxChanged(int marker);
    void markerSwitched(QCheckBox* box, uint16_t& index, QCheckBox* bigReadout, long double defaultIndex);
    analyser::ui::FileDialogs& fileDialogs() const;
    void saveGraphImage(bool png);
    void updatePrintAvailability();
    void showCalibration(uint8_t inputMode);

    analyser::Variables& V;
    analyser::InstrumentLink& m_link;
    analyser::InstrumentPort& m_port;
    platform::PortCatalogue& m_ports;
    analyser::LinkClock& m_clock;
    analyser::ui::AnalyserWindows& m_windows;
    const analyser::ui::AnalyserEnvironment& m_env;
    std::unique_ptr<QLockFile> m_instanceLock;
    std::map<std::string, QActionGroup*> m_radioGroups;   // menu radio groups by name
    bool m_secondCopy = false;
    bool m_created = false;
    bool m_closing = false;
    bool m_loopRunningLook = false;
    bool m_lastSweepGood = false;        // the last single sweep came back whole
    int m_markerEntry = 0;               // marker whose typed frequency is being placed
    const QEvent* m_keySeen = nullptr;   // key press being propagated (see eventFilter)
    QPointer<QWidget> m_keyReceiver;      // its last receiver
    analyser::ui::FocusKeeper m_focusKeeper{[this] { return oneSweepFocus(); }};   // behind dialogs
    // A control that the program disables or hides hands the focus back to "1 Sweep", or
    // gets it back itself once the program enables it again.
    analyser::ui::FocusGuard m_focusGuard{*this, [this] { return oneSweepFocus(); }};
    QString m_openDialogName;             // the open dialog's last chosen file
    QString m_saveDialogName;             // the save dialog's last file (data and CSV)
};
