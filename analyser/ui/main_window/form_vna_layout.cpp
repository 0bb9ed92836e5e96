// Controls of the main window, placed as in the window description: the sweep
// buttons, lamp and inputs in the left column, the read-out rows above the graph, the
// graph picture at (112, 100) and the eight-panel status bar at the bottom.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "analyser/ui/main_window/form_vna.h"
#include "analyser/ui/widgets/key_filters.h"
#include "analyser/ui/widgets/placed_widget.h"
#include "analyser/ui/widgets/led.h"

using analyser::ui::KeyFilter;
using analyser::ui::KeyFilterHook;
using analyser::ui::placed;

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 80,
              int h = 14) {
    auto* l = placed<QLabel>(parent, name, x, y, w, h);
    l->setText(text);
    return l;
}

QLineEdit* readOut(QWidget* parent, const char* name, int x, int y, int w) {
    auto* e = placed<QLineEdit>(parent, name, x, y, w, 18);
    e->setReadOnly(true);
    return e;
}

QFrame* swatch(QWidget* parent, const char* name, int x, int y) {
    auto* f = placed<QFrame>(parent, name, x, y, 12, 12);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    return f;
}

QWidget* panel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    return placed<QWidget>(parent, name, x, y, w, h);
}

}  // namespace

void TFormVna::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    setCentralWidget(client);

    BpMesureBoucle = placed<QPushButton>(client, "BpMesureBoucle", 8, 8, 97, 25);
    BpMesureBoucle->setEnabled(false);
    BpUneMesure = placed<QPushButton>(client, "BpUneMesure", 8, 40, 97, 25);
    BpUneMesure->setText("1 Mesure");
    BpUneMesure->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    BpUneMesure->setEnabled(false);
    setLoopIdleLook();
    BpMesureBoucle->setText("x Mesures");

    Led = new TLed(client);
    Led->setObjectName("Led");
    Led->setGeometry(6, 69, 20, 20);
    Led->SetOnColor(QColor(0, 255, 0));
    Led->SetOffColor(QColor(0, 0, 0));
    LabelLecture = label(client, "LabelLecture", "Lecture", 30, 72, 44);
    LabelCOM = label(client, "LabelCOM", "-----", 75, 75, 36, 12);
    QFont small = LabelCOM->font();
    small.setPointSize(7);
    LabelCOM->setFont(small);

    // Sweep range: start and end in MHz, samples, and the step of the last sweep.
    auto* groupC = placed<QGroupBox>(client, "GroupBoxC", 4, 92, 104, 100);
    groupC->setTitle(" Frequence : ");
    label(groupC, "LabelfrDe", "De", 4, 20, 26);
    EditFrDebut = placed<QLineEdit>(groupC, "EditFrDebut", 30, 17, 70, 19);
    EditFrDebut->setText("1");
    EditFrDebut->setMaxLength(10);
    label(groupC, "LabelFrA", "a", 4, 41, 26);
    EditFrFin = placed<QLineEdit>(groupC, "EditFrFin", 30, 38, 70, 19);
    EditFrFin->setText("180");
    EditFrFin->setMaxLength(10);
    label(groupC, "LabelSamples", "Echantillons", 4, 62, 62);
    EditEchantillons = placed<QLineEdit>(groupC, "EditEchantillons", 66, 59, 34, 19);
    EditEchantillons->setText("500");
    EditEchantillons->setMaxLength(4);
    LabelSteps = label(groupC, "LabelSteps", "(Step :358 000 Hz)", 4, 82, 98, 12);
    LabelSteps->setFont(small);

    // Curves with their legend swatches, and the line width.
    auto* groupG = placed<QGroupBox>(client, "GroupBoxG", 4, 194, 104, 140);
    groupG->setTitle(" Graphique : ");
    struct Curve { QCheckBox** box; const char* name; const char* text; QFrame** shape; const char* shapeName; };
    const Curve curves[] = {
        {&TraceSWR, "TraceSWR", "SWR", &ShapeSwr, "ShapeSwr"},
        {&TraceZ, "TraceZ", "| Z |", &ShapeZ, "ShapeZ"},
        {&TraceRL, "TraceRL", "R.L.", &ShapeRl, "ShapeRl"},
        {&TracePhase, "TracePhase", "Phase", &ShapePhase, "ShapePhase"},
        {&TraceRs, "TraceRs", "Rs", &ShapeRs, "ShapeRs"},
        {&TraceXS, "TraceXS", "| Xs |", &ShapeXs, "ShapeXs"},
    };
    int y = 16;
    for (const auto& c : curves) {
        *c.box = placed<QCheckBox>(groupG, c.name, 4, y, 80, 16);
        (*c.box)->setText(c.text);
        *c.shape = swatch(groupG, c.shapeName, 86, y + 2);
        y += 16;
    }
    RBfin = placed<QRadioButton>(groupG, "RBfin", 4, y + 2, 48, 16);
    RBfin->setText("Fin");
    RBfin->setChecked(true);
    RbEpais = placed<QRadioButton>(groupG, "RbEpais", 52, y + 2, 50, 16);
    RbEpais->setText("Epais");

    // R.L. scale and offset.
    auto* groupRL = placed<QGroupBox>(client, "GroupBoxRL", 4, 336, 104, 74);
    groupRL->setTitle(" R.L. : ");
    Echelle30 = placed<QRadioButton>(groupRL, "Echelle30", 4, 15, 98, 16);
    Echelle30->setText("Echelle 30dB");
    Echelle30->setChecked(true);
    Echelle60 = placed<QRadioButton>(groupRL, "Echelle60", 4, 31, 98, 16);
    Echelle60->setText("Echelle 60dB");
    LabelRlM = label(groupRL, "LabelRlM", "R.L.", 4, 53, 22);
    label(groupRL, "LabelDecalage", "Decalage", 26, 53, 44);
    EditCalageRl = placed<QLineEdit>(groupRL, "EditCalageRl", 70, 50, 30, 19);
    EditCalageRl->setText("0");
    EditCalageRl->setMaxLength(5);

    new KeyFilterHook(EditFrDebut, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    new KeyFilterHook(EditFrFin, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    new KeyFilterHook(EditEchantillons, KeyFilter::CtrlChiffre, &V.DecimalChar);
    new KeyFilterHook(EditCalageRl, KeyFilter::CtrlDecalageRL, &V.DecimalChar);

    // Markers and the SWR minimum.
    y = 414;
    TraceM1 = placed<QCheckBox>(client, "TraceM1", 8, y, 84, 16);
    TraceM1->setText("Marqueur M1");
    ShapeM1 = swatch(client, "ShapeM1", 92, y + 2);
    y += 16;
    TraceM2 = placed<QCheckBox>(client, "TraceM2", 8, y, 84, 16);
    TraceM2->setText("Marqueur M2");
    ShapeM2 = swatch(client, "ShapeM2", 92, y + 2);
    y += 16;
    TraceMini = placed<QCheckBox>(client, "TraceMini", 8, y, 84, 16);
    TraceMini->setText("SWR Mini.");
    ShapeMini = swatch(client, "ShapeMini", 92, y + 2);
    y += 18;
    BpMesureAuto = placed<QPushButton>(client, "BpMesureAuto", 6, y, 100, 20);
    BpMesureAuto->setText("Mesure automatique");
    BpMesureAuto->setEnabled(false);
    LabelMode = label(client, "LabelMode", "Antenne", 112, 490, 200, 16);

    // Read-out rows above the graph: M1, M2 and the SWR minimum.
    const int rowM1 = 22, rowM2 = 44, rowSwr = 66, rowHead = 6;
    label(client, "LabelFrM", "Frequence", 150, rowHead, 70);
    label(client, "LabelM1", "M1", 116, rowM1 + 2, 20);
    label(client, "LabelM2", "M2", 116, rowM2 + 2, 20);
    EditFrM1 = readOut(client, "EditFrM1", 150, rowM1, 72);
    EditFrM2 = readOut(client, "EditFrM2", 150, rowM2, 72);
    BpM1M = placed<QToolButton>(client, "BpM1M", 132, rowM1 + 1, 16, 16);
    BpM1M->setText("-");
    BpM1P = placed<QToolButton>(client, "BpM1P", 224, rowM1 + 1, 16, 16);
    BpM1P->setText("+");
    BpM2M = placed<QToolButton>(client, "BpM2M", 132, rowM2 + 1, 16, 16);
    BpM2M->setText("-");
    BpM2P = placed<QToolButton>(client, "BpM2P", 224, rowM2 + 1, 16, 16);
    BpM2P->setText("+");

    PanelMini = panel(client, "PanelMini", 112, rowSwr, 130, 20);
    label(PanelMini, "LabelMini", "Mini", 4, 2, 30);
    EditFrSwr = readOut(PanelMini, "EditFrSwr", 38, 0, 72);

    PanelSWR = panel(client, "PanelSWR", 244, 0, 50, 86);
    label(PanelSWR, "LabelSwrM", "SWR", 2, rowHead, 46);
    EditSwrM1 = readOut(PanelSWR, "EditSwrM1", 0, rowM1, 48);
    EditSwrM2 = readOut(PanelSWR, "EditSwrM2", 0, rowM2, 48);
    EditSwrSwr = readOut(PanelSWR, "EditSwrSwr", 0, rowSwr, 48);

    PanelZ = panel(client, "PanelZ", 296, 0, 58, 86);
    label(PanelZ, "LabelZM", "| Z |", 2, rowHead, 54);
    EditZM1 = readOut(PanelZ, "EditZM1", 0, rowM1, 56);
    EditZM2 = readOut(PanelZ, "EditZM2", 0, rowM2, 56);
    EditZSwr = readOut(PanelZ, "EditZSwr", 0, rowSwr, 56);

    PanelRL = panel(client, "PanelRL", 356, 0, 50, 86);
    label(PanelRL, "LabelRlHead", "R.L.", 2, rowHead, 46);
    EditRlM1 = readOut(PanelRL, "EditRlM1", 0, rowM1, 48);
    EditRlM2 = readOut(PanelRL, "EditRlM2", 0, rowM2, 48);
    EditRlSwr = readOut(PanelRL, "EditRlSwr", 0, rowSwr, 48);

    PanelPhase = panel(client, "PanelPhase", 408, 0, 54, 86);
    label(PanelPhase, "LabelPhaseM", "Phase", 2, rowHead, 50);
    EditPhaseM1 = readOut(PanelPhase, "EditPhaseM1", 0, rowM1, 52);
    EditPhaseM2 = readOut(PanelPhase, "EditPhaseM2", 0, rowM2, 52);
    EditPhaseSwr = readOut(PanelPhase, "EditPhaseSwr", 0, rowSwr, 52);

    PanelRx = panel(client, "PanelRx", 464, 0, 176, 86);
    label(PanelRx, "LabelRsM", "Rs", 2, rowHead, 56);
    LabelXsM = label(PanelRx, "LabelXsM", "| Xs |", 60, rowHead, 56);
    LabelXlM = label(PanelRx, "LabelXlM", "---", 118, rowHead, 58);
    EditRsM1 = readOut(PanelRx, "EditRsM1", 0, rowM1, 56);
    EditRsM2 = readOut(PanelRx, "EditRsM2", 0, rowM2, 56);
    EditRsSwr = readOut(PanelRx, "EditRsSwr", 0, rowSwr, 56);
    EditXsM1 = readOut(PanelRx, "EditXsM1", 58, rowM1, 56);
    EditXsM2 = readOut(PanelRx, "EditXsM2", 58, rowM2, 56);
    EditXsSwr = readOut(PanelRx, "EditXsSwr", 58, rowSwr, 56);
    EditXlM1 = readOut(PanelRx, "EditXlM1", 116, rowM1, 58);
    EditXlM2 = readOut(PanelRx, "EditXlM2", 116, rowM2, 58);

    PanelBwQ = panel(client, "PanelBwQ", 644, 0, 90, 86);
    label(PanelBwQ, "LabelM1aM2", "Du marqueur 1 a 2 :", 2, rowHead - 6, 88, 12);
    label(PanelBwQ, "LabelBW", "Largeur de bande", 2, rowHead + 6, 86, 12);
    EditBw = readOut(PanelBwQ, "EditBw", 0, rowM1, 88);
    label(PanelBwQ, "LabelQ", "Q", 2, rowM2 + 2, 14);
    EditQ = readOut(PanelBwQ, "EditQ", 16, rowM2, 52);
    BpCalcule = placed<QToolButton>(PanelBwQ, "BpCalcule", 70, rowM2, 18, 18);
    BpCalcule->setText("LC");

    // Cable loss and cable length share the place of the Rs/Xs and bandwidth panels,
    // which those modes hide.
    PanelPertes = panel(client, "PanelPertes", 464, 0, 200, 86);
    label(PanelPertes, "LabelPerteCable", "Pertes en dB du cable :", 2, rowHead, 190);
    label(PanelPertes, "LabelPerteMini", "Mini", 2, rowM1 + 2, 64);
    label(PanelPertes, "LabelPerteMoyenne", "Moyenne", 68, rowM1 + 2, 64);
    label(PanelPertes, "LabelPerteMAxi", "Maxi", 134, rowM1 + 2, 64);
    EditPerteMini = readOut(PanelPertes, "EditPerteMini", 0, rowM2, 62);
    EditPerteMoyenne = readOut(PanelPertes, "EditPerteMoyenne", 66, rowM2, 62);
    EditPerteMaxi = readOut(PanelPertes, "EditPerteMaxi", 132, rowM2, 62);

    PanelLong = panel(client, "PanelLong", 464, 0, 200, 86);
    label(PanelLong, "LabelMetres", "Metres", 2, rowHead, 90);
    EditLong = readOut(PanelLong, "EditLong", 0, rowM1, 90);
    new KeyFilterHook(EditLong, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    label(PanelLong, "LabelVelocite", "Facteur velocite :", 96, rowHead, 100);
    EditVelo = placed<QLineEdit>(PanelLong, "EditVelo", 96, rowM1, 50, 18);
    EditVelo->setMaxLength(5);
    new KeyFilterHook(EditVelo, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    BpCoefLong = placed<QPushButton>(PanelLong, "BpCoefLong", 96, rowM2, 90, 20);
    BpCoefLong->setText("L(m) -> Velo.");
    BpCoefLong->setEnabled(false);
    BpListeVelo = placed<QPushButton>(PanelLong, "BpListeVelo", 150, rowM1, 20, 18);
    BpListeVelo->setText("?");

    LabelVisuel = label(client, "LabelVisuel", "Visuel.", 738, rowHead, 50);
    GrosM1 = placed<QCheckBox>(client, "GrosM1", 738, rowM1, 50, 18);
    GrosM1->setText("M1");
    GrosM1->setEnabled(false);
    GrosM2 = placed<QCheckBox>(client, "GrosM2", 738, rowM2, 50, 18);
    GrosM2->setText("M2");
    GrosM2->setEnabled(false);
    GrosSWR = placed<QCheckBox>(client, "GrosSWR", 738, rowSwr, 50, 18);
    GrosSWR->setText("Mini");
    GrosSWR->setEnabled(false);

    // Placed under the graph as it resizes (form_vna_markers.cpp).
    BpZoom = placed<QPushButton>(client, "BpZoom", 320, 491, 100, 22);
    BpZoom->setText("&Zoom M1/M2");
    BpZoom->setEnabled(false);
    BpunZoom = placed<QPushButton>(client, "BpunZoom", 424, 491, 80, 22);
    BpunZoom->setText("unZoom");
    BpunZoom->setEnabled(false);

    Image = placed<QLabel>(client, "Image", 112, 100, 529, 385);
    Image->setCursor(Qt::CrossCursor);
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Barre = new QStatusBar(this);
    Barre->setObjectName("Barre");
    Barre->setSizeGripEnabled(false);
    for (int i = 0; i < 8; ++i) {
        auto* p = new QLabel(Barre);
        p->setObjectName(QString("BarrePanel%1").arg(i));
        Barre->addWidget(p, i == 0 ? 0 : 1);   // panels 1 to 7 sized by the hover read-out
        BarrePanels[i] = p;
    }
    setStatusBar(Barre);

    TimerBoucle = new QTimer(this);
    TimerBoucle->setObjectName("TimerBoucle");
    TimerBoucle->setInterval(1000);
}
