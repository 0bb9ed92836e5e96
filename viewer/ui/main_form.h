#pragma once
// TMainForm: the viewer's one window. Settings edits, the port list, Start/Stop with the
// sweep worker, the plot with its markers, the value table and the zoom.
#include <atomic>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "viewer/controls/hoxedit.h"
#include "viewer/controls/panel_plus.h"
#include "viewer/core/com_thread.h"
#include "viewer/core/point_pass.h"
#include "viewer/core/sweep_exchange.h"
#include "viewer/core/vna_list.h"
#include "viewer/serial/vum_comport.h"
#include "viewer/ui/plain_edit.h"
#include "viewer/ui/plot_painter.h"

namespace viewer {

// What the closed port list shows of an item "COM3  /dev/ttyUSB0": "COM3".
inline QString ShownPortName(const QString& itemText) { return itemText.section(' ', 0, 0); }

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Controls, named as the window's description names them.
    QPushButton* btnStart;
    QLabel* Label12;
    QComboBox* cbComPort;
    QLabel* Label13;
    TEdit* eSteps;
    QLabel* Label14;
    TEdit* eCalRL;
    QLabel* Label15;
    QLabel* Label16;
    TEdit* eDDSFreq;
    QLabel* Label17;
    QPushButton* btnZoom;
    TPanelPlus* panel;
    QGroupBox* GroupBox2;
    QLabel* Label11;
    THoxedit* eFstart;
    THoxedit* eFend;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox3;
    QCheckBox* cbSWR;
    QCheckBox* cbRL;
    QCheckBox* cbPhase;
    QCheckBox* cbZ;
    QCheckBox* cbXs;
    QCheckBox* cbRs;
    // Read-out labels by name: "lowswr_F" ... "marker2_Xs".
    QLabel* ValueLabel(const QString& name) const { return m_valueLabels.value(name); }

    // Settings and the reply hand-over shared with the worker (under Sweep.SweepLock).
    SweepExchange Sweep;
    long double RlCalDb = -0.9L;
    long double PhaseFactor = kPhaseFactor;
    bool HaveData = false;
    MarkerState Markers;
    TVNAList VnaList;
    int PlotWidth = 0;
    int PlotHeight = 0;
    QImage BackBuffer;
    std::unique_ptr<TComThread> ComThread;
    // Range and point count of the pass that built VnaList.
    int32_t PassStartKhz = 0;
    int32_t PassEndKhz = 0;
    int32_t PassStepCount = 0;
    int SweepsShown = 0;   // replies drawn since creation

    // Handlers.
    void FormShow();
    bool FormCloseQuery();
    void btnStartClick();
    void eFstartExit();
    void eFendExit();
    void eStepsExit();
    void eDDSFreqExit();
    void eCalRLExit();
    void eCalRLKeyPress(QChar& key);
    void eDDSFreqKeyPress(QChar& key);
    void btnZoomClick();
    void cbPlotClick();
    void PanelPaint(QPainter& canvas);
    void PanelResize();
    void panelMouseDown(Qt::MouseButton button, int x);

    void UpdatePlot();
    void DrawAxes();
    // BackBuffer with the marker and lowest-SWR lines on top, as the panel shows it.
    QImage PaintPlot() const;

    // The worker's "sweep ready" message: HaveData, then UpdatePlot.
    void WMSweepReady();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void workerFailed(unsigned generation, const std::string& text);
    void FormCreate();
    void StartSweep();
    void StopSweep();
    void showIdleState();
    void checkFrequency(THoxedit* edit, bool isStart);
    // Takes a whole number from the edit when it lies in lo..hi; otherwise shows the
    // message and puts back the setting in force.
    void checkWholeNumber(TEdit* edit, int32_t lo, int32_t hi, const char* message,
                          void (SweepExchange::*apply)(int32_t), int32_t SweepExchange::*setting);
    // A window setting as the worker may see it, read under the sweep lock.
    int32_t settingInForce(int32_t SweepExchange::*setting);
    void fillRow(const QString& prefix, int32_t index);
    void buildValueTable();

    QMap<QString, QLabel*> m_valueLabels;
    PortPaths m_portPaths;   // where each number of cbComPort leads, for the worker
    bool m_shown = false;
    std::atomic<unsigned> m_generation{0};   // counts workers; tells a late failure report apart
};

}  // namespace viewer
