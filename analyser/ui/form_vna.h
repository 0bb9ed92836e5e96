#pragma once
// TFormVna: the analyser's main window. It holds the controls (objectName as the
// window description names them) and the handlers of the start-up, closing, resizing and
// the three ways of measuring. State lives in the application's Variables; arithmetic,
// protocol and drawing live in analyser_core and analyser_render.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "analyser/core/instrument_port.h"
#include "analyser/core/sweep_engine.h"
#include "analyser/core/variables.h"

class QAction;
class QCheckBox;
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

class FormVnaView;

// What the window takes from its surroundings; tests replace each part.
struct FormVnaEnvironment {
    std::string appDir;                      // working folder; empty: the current directory
    QString instanceLockPath;                // lock of the running copy; empty: per-user runtime folder
    analyser::LinkClock* clock = nullptr;    // elapsed time and pauses; null: the system clock
};

// The lock file that marks a running copy: in the per-user runtime folder
// (XDG_RUNTIME_DIR), never in the working folder.
QString defaultInstanceLockPath();

}  // namespace analyser::ui

class TFormVna : public QMainWindow {
    Q_OBJECT
public:
    TFormVna(analyser::Variables& vars, analyser::ui::FormVnaEnvironment env = {},
             QWidget* parent = nullptr);
    ~TFormVna() override;

    // True when another copy runs: the message was shown and this copy must end at once.
    bool refusedAsSecondCopy() const { return m_secondCopy; }

    analyser::Variables& vars() { return V; }

    // Handlers (names of the window description).
    void FormVNACreate();
    void FormVNAClose();
    void FormVNACanResize(int newWidth, int newHeight);
    void BpUneMesureClick();
    void BpMesureBoucleClick();
    void TimerBoucleTimer();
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

    void DrawGraph();

    // Controls of this Part.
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
    friend class analyser::ui::FormVnaView;

    void buildControls();
    void buildMenu();
    void setLoopIdleLook(bool retryCaption);
    void setLoopRunningLook();
    void setLoopInputsEnabled(bool enabled);
    void setWindowCaption(const std::string& text);
    std::string modeCaptionLine() const;
    void applySwatches();
    void applyCaptions();
    void createLink();
    void checkPortPresence();
    void loadCalibration();
    void pause(int ms);
    void afterGoodSweep();
    void loopBackToIdle();
    bool shortcutWindowActive() const;
    bool spaceSweeps() const;   // Space would press BpUneMesure now
    bool menuShortcutOverEdit(QObject* watched, QKeyEvent* key) const;
    std::string loopStoppedCaption() const;

    analyser::Variables& V;
    analyser::ui::FormVnaEnvironment m_env;
    std::unique_ptr<QLockFile> m_instanceLock;
    analyser::SystemLinkClock m_systemClock;
    analyser::LinkClock* m_clock = nullptr;
    std::unique_ptr<platform::PortCatalogue> m_catalogue;
    std::unique_ptr<analyser::InstrumentPort> m_port;
    std::unique_ptr<analyser::ui::FormVnaView> m_view;
    std::unique_ptr<analyser::InstrumentLink> m_link;
    bool m_secondCopy = false;
    bool m_created = false;
    bool m_closing = false;
    bool m_loopRunningLook = false;
    const QEvent* m_keySeen = nullptr;   // key press being propagated (see eventFilter)
    QPointer<QWidget> m_keyReceiver;      // its last receiver

public:
    // The link to the instrument (exists once the start-up has run).
    analyser::InstrumentLink* link() { return m_link.get(); }
    analyser::InstrumentPort* port() { return m_port.get(); }
};
