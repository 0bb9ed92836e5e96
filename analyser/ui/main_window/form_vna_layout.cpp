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

// The graph's left edge: the left column's width and a margin.
constexpr int kGraphLeft = 128;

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
    LabelLecture = label(client, "LabelLecture", "Lecture", 30, 72, 50, 16);
    LabelCOM = label(client, "LabelCOM", "-----", 82, 75, 30, 12);
    QFont small = LabelCOM->font();
    small.setPointSize(7);
    LabelCOM->setFont(small);

    // The left column below the lamp is wider than the design's 104 pixels, so that its
    // captions show whole in French and English with the system font; the graph moves
    // right by as much. The check boxes and radio buttons take the height their
    // indicator needs.
    constexpr int columnWidth = 120, row = 20;

    // Sweep range: start and end in MHz, samples, and the step of the last sweep.
    auto* groupC = placed<QGroupBox>(client, "GroupBoxC", 4, 92, columnWidth, 96);
    groupC->setTitle(" Frequence : ");
    label(groupC, "LabelfrDe", "De", 4, 20, 34, 16);
    EditFrDebut = placed<QLineEdit>(groupC, "EditFrDebut", 40, 18, 74, 19);
    EditFrDebut->setText("1");
    EditFrDebut->setMaxLength(10);
    label(groupC, "LabelFrA", "a", 4, 41, 34, 16);
    EditFrFin = placed<QLineEdit>(groupC, "EditFrFin", 40, 39, 74, 19);
    EditFrFin->setText("180");
    EditFrFin->setMaxLength(10);
    label(groupC, "LabelSamples", "Echantillons", 4, 62, 76, 16);
    EditEchantillons = placed<QLineEdit>(groupC, "EditEchantillons", 80, 60, 34, 19);
    EditEchantillons->setText("500");
    EditEchantillons->setMaxLength(4);
    LabelSteps = label(groupC, "LabelSteps", "(Step :358 000 Hz)", 4, 81, 110, 13);
    LabelSteps->setFont(small);

    // Curves with their legend swatches, and the line width.
    auto* groupG = placed<QGroupBox>(client, "GroupBoxG", 4, 190, columnWidth, 162);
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
    int y = 17;
    for (const auto& c : curves) {
        *c.box = placed<QCheckBox>(groupG, c.name, 4, y, 92, row);
        (*c.box)->setText(c.text);
        *c.shape = swatch(groupG, c.shapeName, 100, y + 4);
        y += row;
    }
    RBfin = placed<QRadioButton>(groupG, "RBfin", 4, y + 1, 50, row);
    RBfin->setText("Fin");
    RBfin->setChecked(true);
    RbEpais = placed<QRadioButton>(groupG, "RbEpais", 54, y + 1, 62, row);
    RbEpais->setText("Epais");

    // R.L. scale and offset.
    auto* groupRL = placed<QGroupBox>(client, "GroupBoxRL", 4, 354, columnWidth, 80);
    groupRL->setTitle(" R.L. : ");
    Echelle30 = placed<QRadioButton>(groupRL, "Echelle30", 4, 16, 112, row);
    Echelle30->setText("Echelle 30dB");
    Echelle30->setChecked(true);
    Echelle60 = placed<QRadioButton>(groupRL, "Echelle60", 4, 16 + row, 112, row);
    Echelle60->setText("Echelle 60dB");
    // The offset's caption a size smaller, so that the edit shows "-59.5" whole.
    LabelRlM = label(groupRL, "LabelRlM", "R.L.", 4, 59, 24, 16);
    QLabel* offsetCaption = label(groupRL, "LabelDecalage", "Decalage", 28, 59, 52, 16);
    QFont offsetFont = offsetCaption->font();
    offsetFont.setPointSizeF(offsetFont.pointSizeF() - 1);
    offsetCaption->setFont(offsetFont);
    EditCalageRl = placed<QLineEdit>(groupRL, "EditCalageRl", 80, 57, 38, 19);
    EditCalageRl->setText("0");

    new KeyFilterHook(EditFrDebut, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    new KeyFilterHook(EditFrFin, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    new KeyFilterHook(EditEchantillons, KeyFilter::CtrlChiffre, &V.DecimalChar);
    // Five typed characters; a loaded offset comes in whole (a single's full value is
    // longer), so the limit binds typing only.
    new KeyFilterHook(EditCalageRl, KeyFilter::CtrlDecalageRL, &V.DecimalChar, 5);

    // Markers and the SWR minimum.
    y = 436;
    TraceM1 = placed<QCheckBox>(client, "TraceM1", 8, y, 106, row);
    TraceM1->setText("Marqueur M1");
    ShapeM1 = swatch(client, "ShapeM1", 114, y + 4);
    y += row;
    TraceM2 = placed<QCheckBox>(client, "TraceM2", 8, y, 106, row);
    TraceM2->setText("Marqueur M2");
    ShapeM2 = swatch(client, "ShapeM2", 114, y + 4);
    y += row;
    TraceMini = placed<QCheckBox>(client, "TraceMini", 8, y, 106, row);
    TraceMini->setText("SWR Mini.");
    ShapeMini = swatch(client, "ShapeMini", 114, y + 4);
    y += row + 2;
    // A size smaller: its caption is the widest of the column.
    BpMesureAuto = placed<QPushButton>(client, "BpMesureAuto", 2, y, 124, 21);
    QFont buttonFont = BpMesureAuto->font();
    buttonFont.setPointSizeF(buttonFont.pointSizeF() - 1);
    BpMesureAuto->setFont(buttonFont);
    BpMesureAuto->setText("Mesure automatique");
    BpMesureAuto->setEnabled(false);
    LabelMode = label(client, "LabelMode", "Antenne", kGraphLeft, 490, 200, 16);

    // Read-out rows above the graph: M1, M2 and the SWR minimum. The +/- buttons take the
    // room their sign needs, the bandwidth headings a smaller font.
    const int rowM1 = 22, rowM2 = 44, rowSwr = 66, rowHead = 6;
    label(client, "LabelFrM", "Frequence", 154, rowHead, 72);
    label(client, "LabelM1", "M1", 113, rowM1 + 2, 18, 16);
    label(client, "LabelM2", "M2", 113, rowM2 + 2, 18, 16);
    EditFrM1 = readOut(client, "EditFrM1", 154, rowM1, 72);
    EditFrM2 = readOut(client, "EditFrM2", 154, rowM2, 72);
    BpM1M = placed<QToolButton>(client, "BpM1M", 132, rowM1 - 1, 21, 21);
    BpM1M->setText("-");
    BpM1P = placed<QToolButton>(client, "BpM1P", 227, rowM1 - 1, 27, 21);
    BpM1P->setText("+");
    BpM2M = placed<QToolButton>(client, "BpM2M", 132, rowM2 - 1, 21, 21);
    BpM2M->setText("-");
    BpM2P = placed<QToolButton>(client, "BpM2P", 227, rowM2 - 1, 27, 21);
    BpM2P->setText("+");

    PanelMini = panel(client, "PanelMini", 112, rowSwr, 130, 20);
    label(PanelMini, "LabelMini", "Mini", 4, 2, 30, 16);
    EditFrSwr = readOut(PanelMini, "EditFrSwr", 42, 0, 72);

    PanelSWR = panel(client, "PanelSWR", 256, 0, 50, 86);
    label(PanelSWR, "LabelSwrM", "SWR", 2, rowHead, 46);
    EditSwrM1 = readOut(PanelSWR, "EditSwrM1", 0, rowM1, 48);
    EditSwrM2 = readOut(PanelSWR, "EditSwrM2", 0, rowM2, 48);
    EditSwrSwr = readOut(PanelSWR, "EditSwrSwr", 0, rowSwr, 48);

    PanelZ = panel(client, "PanelZ", 308, 0, 58, 86);
    label(PanelZ, "LabelZM", "| Z |", 2, rowHead, 54);
    EditZM1 = readOut(PanelZ, "EditZM1", 0, rowM1, 56);
    EditZM2 = readOut(PanelZ, "EditZM2", 0, rowM2, 56);
    EditZSwr = readOut(PanelZ, "EditZSwr", 0, rowSwr, 56);

    PanelRL = panel(client, "PanelRL", 368, 0, 50, 86);
    label(PanelRL, "LabelRlHead", "R.L.", 2, rowHead, 46);
    EditRlM1 = readOut(PanelRL, "EditRlM1", 0, rowM1, 48);
    EditRlM2 = readOut(PanelRL, "EditRlM2", 0, rowM2, 48);
    EditRlSwr = readOut(PanelRL, "EditRlSwr", 0, rowSwr, 48);

    PanelPhase = panel(client, "PanelPhase", 420, 0, 54, 86);
    label(PanelPhase, "LabelPhaseM", "Phase", 2, rowHead, 50);
    EditPhaseM1 = readOut(PanelPhase, "EditPhaseM1", 0, rowM1, 52);
    EditPhaseM2 = readOut(PanelPhase, "EditPhaseM2", 0, rowM2, 52);
    EditPhaseSwr = readOut(PanelPhase, "EditPhaseSwr", 0, rowSwr, 52);

    PanelRx = panel(client, "PanelRx", 476, 0, 176, 86);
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

    PanelBwQ = panel(client, "PanelBwQ", 654, 0, 94, 86);
    QFont headingFont = font();
    headingFont.setPointSizeF(headingFont.pointSizeF() - 2);
    label(PanelBwQ, "LabelM1aM2", "Du marqueur 1 a 2 :", 0, 0, 94, 11)->setFont(headingFont);
    label(PanelBwQ, "LabelBW", "Largeur de bande", 0, 11, 94, 11)->setFont(headingFont);
    EditBw = readOut(PanelBwQ, "EditBw", 0, rowM1, 90);
    label(PanelBwQ, "LabelQ", "Q", 2, rowM2 + 2, 12, 16);
    EditQ = readOut(PanelBwQ, "EditQ", 14, rowM2, 46);
    BpCalcule = placed<QToolButton>(PanelBwQ, "BpCalcule", 62, rowM2 - 1, 32, 21);
    BpCalcule->setText("LC");

    // Cable loss and cable length share the place of the Rs/Xs and bandwidth panels,
    // which those modes hide.
    PanelPertes = panel(client, "PanelPertes", 476, 0, 200, 86);
    label(PanelPertes, "LabelPerteCable", "Pertes en dB du cable :", 2, rowHead, 190);
    label(PanelPertes, "LabelPerteMini", "Mini", 2, rowM1 + 2, 64);
    label(PanelPertes, "LabelPerteMoyenne", "Moyenne", 68, rowM1 + 2, 64);
    label(PanelPertes, "LabelPerteMAxi", "Maxi", 134, rowM1 + 2, 64);
    EditPerteMini = readOut(PanelPertes, "EditPerteMini", 0, rowM2, 62);
    EditPerteMoyenne = readOut(PanelPertes, "EditPerteMoyenne", 66, rowM2, 62);
    EditPerteMaxi = readOut(PanelPertes, "EditPerteMaxi", 132, rowM2, 62);

    PanelLong = panel(client, "PanelLong", 476, 0, 200, 86);
    label(PanelLong, "LabelMetres", "Metres", 2, rowHead, 90);
    EditLong = readOut(PanelLong, "EditLong", 0, rowM1, 90);
    new KeyFilterHook(EditLong, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    label(PanelLong, "LabelVelocite", "Facteur velocite :", 96, rowHead, 104, 14);
    EditVelo = placed<QLineEdit>(PanelLong, "EditVelo", 96, rowM1, 50, 18);
    EditVelo->setMaxLength(5);
    new KeyFilterHook(EditVelo, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    BpCoefLong = placed<QPushButton>(PanelLong, "BpCoefLong", 96, rowM2 - 1, 90, 22);
    BpCoefLong->setText("L(m) -> Velo.");
    BpCoefLong->setEnabled(false);
    BpListeVelo = placed<QPushButton>(PanelLong, "BpListeVelo", 150, rowM1 - 2, 22, 22);
    BpListeVelo->setText("?");

    LabelVisuel = label(client, "LabelVisuel", "Visuel.", 750, rowHead, 50, 16);
    GrosM1 = placed<QCheckBox>(client, "GrosM1", 750, rowM1, 50, 20);
    GrosM1->setText("M1");
    GrosM1->setEnabled(false);
    GrosM2 = placed<QCheckBox>(client, "GrosM2", 750, rowM2, 50, 20);
    GrosM2->setText("M2");
    GrosM2->setEnabled(false);
    GrosSWR = placed<QCheckBox>(client, "GrosSWR", 750, rowSwr, 50, 20);
    GrosSWR->setText("Mini");
    GrosSWR->setEnabled(false);

    // Placed under the graph as it resizes (form_vna_markers.cpp).
    BpZoom = placed<QPushButton>(client, "BpZoom", 320, 491, 100, 22);
    BpZoom->setText("&Zoom M1/M2");
    BpZoom->setEnabled(false);
    BpunZoom = placed<QPushButton>(client, "BpunZoom", 424, 491, 80, 22);
    BpunZoom->setText("unZoom");
    BpunZoom->setEnabled(false);

    Image = placed<QLabel>(client, "Image", kGraphLeft, 100, 529, 385);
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
