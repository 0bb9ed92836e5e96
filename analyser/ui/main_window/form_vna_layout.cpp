// Controls of the main window, placed as in the window description: the sweep
// buttons, lamp and inputs in the left column, the read-out rows above the graph, the
// graph picture at (112, 100) and the eight-panel status bar at the bottom.
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QtMath>
#include <QToolButton>

#include <algorithm>
#include <string>

#include "analyser/core/number_text.h"
#include "analyser/ui/main_window/form_vna.h"
#include "analyser/ui/widgets/event_hook.h"
#include "analyser/ui/widgets/key_filters.h"
#include "analyser/ui/widgets/measurement_picture.h"
#include "analyser/ui/widgets/placed_widget.h"
#include "analyser/ui/widgets/text_box_width.h"
#include "analyser/ui/widgets/led.h"
#include "platform/text/number_format.h"

using analyser::ui::KeyFilter;
using analyser::ui::KeyFilterHook;
using analyser::ui::boxWidthFor;
using analyser::ui::placed;
using analyser::ui::widestDigits;

namespace {

// The graph's left edge: the left column's width and a margin.
constexpr int kGraphLeft = 128;
// Where the read-out rows begin, right of the sweep buttons, and the narrowest window.
constexpr int kReadOutsLeft = 112;
constexpr int kNarrowestWindow = 800;
// The read-outs' font never gets smaller than this, in points.
constexpr qreal kSmallestReadOutPoints = 6;

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 80,
              int h = 14) {
    auto* l = placed<QLabel>(parent, name, x, y, w, h);
    l->setText(text);
    return l;
}

// The background colours of the marker 1, marker 2 and SWR minimum rows, those of their
// big read-outs on the graph.
const QColor kAqua(0, 255, 255), kSilver(192, 192, 192), kLime(0, 255, 0);

// A read-only value box. Each text shows from its first character: a number cut at the
// front would read as another number.
QLineEdit* readOut(QWidget* parent, const char* name, const QColor& background = QColor()) {
    auto* e = placed<QLineEdit>(parent, name, 0, 0, 0, 0);
    e->setReadOnly(true);
    if (background.isValid()) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, background);
        e->setPalette(pal);
    }
    // Queued: the edit puts its cursor at the end after it has announced the new text.
    QObject::connect(e, &QLineEdit::textChanged, e, [e] { e->setCursorPosition(0); }, Qt::QueuedConnection);
    return e;
}

QFrame* swatch(QWidget* parent, const char* name, int x, int y) {
    auto* f = placed<QFrame>(parent, name, x, y, 12, 12);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    return f;
}

QWidget* panel(QWidget* parent, const char* name) { return placed<QWidget>(parent, name, 0, 0, 0, 0); }

int hintWidth(const QWidget* w) { return w->sizeHint().width(); }

// The sweep range and sample count edits right of their captions, all three in the
// window's font or half a point smaller at a time until the widest texts they can take
// show whole: eleven characters of MHz (a zoom between markers 1 Hz apart above 1000 MHz,
// or a loaded sweep's range) and the most samples.
void placeSweepRange(QLineEdit* start, QLineEdit* end, QLineEdit* samples, QFont f, qreal smallestPoints) {
    QWidget* group = start->parentWidget();
    QWidget* fromLabel = group->findChild<QWidget*>("LabelfrDe");
    QWidget* toLabel = group->findChild<QWidget*>("LabelFrA");
    QWidget* samplesLabel = group->findChild<QWidget*>("LabelSamples");
    constexpr int left = 4, right = 116, gap = 2, height = 19;
    const int rangeX = left + std::max(hintWidth(fromLabel), hintWidth(toLabel)) + gap;
    const int samplesRoom = right - (left + hintWidth(samplesLabel) + gap);
    int samplesWidth = 0;
    for (qreal points = f.pointSizeF(); points >= smallestPoints; points -= 0.5) {
        f.setPointSizeF(points);
        for (QLineEdit* e : {start, end, samples}) e->setFont(f);
        const QFontMetricsF metrics(f);
        const int rangeWidth = boxWidthFor(*start, widestDigits("2880.000000", metrics), height);
        samplesWidth = boxWidthFor(*samples, widestDigits(std::to_string(analyser::kMaxSamples), metrics), height);
        if (rangeWidth <= right - rangeX && samplesWidth <= samplesRoom) break;
    }
    fromLabel->setGeometry(left, 20, rangeX - gap - left, 16);
    toLabel->setGeometry(left, 41, rangeX - gap - left, 16);
    start->setGeometry(rangeX, 18, right - rangeX, height);
    end->setGeometry(rangeX, 39, right - rangeX, height);
    samplesLabel->setGeometry(left, 62, hintWidth(samplesLabel), 16);
    samples->setGeometry(right - samplesWidth, 60, samplesWidth, height);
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
    label(groupC, "LabelFrA", "a", 4, 41, 34, 16);
    EditFrFin = placed<QLineEdit>(groupC, "EditFrFin", 40, 39, 74, 19);
    EditFrFin->setText("180");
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

    // Ten characters bind typing only: a zoom above 1000 MHz writes longer texts.
    new KeyFilterHook(EditFrDebut, KeyFilter::CtrlChiffrePoint, &V.DecimalChar, 10);
    new KeyFilterHook(EditFrFin, KeyFilter::CtrlChiffrePoint, &V.DecimalChar, 10);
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

    // Read-out rows above the graph: M1, M2 and the SWR minimum, then the bandwidth and Q;
    // placed by placeReadOuts.
    label(client, "LabelFrM", "Frequence", 0, 0);
    label(client, "LabelM1", "M1", 0, 0);
    label(client, "LabelM2", "M2", 0, 0);
    EditFrM1 = readOut(client, "EditFrM1", kAqua);
    EditFrM2 = readOut(client, "EditFrM2", kSilver);
    BpM1M = placed<QToolButton>(client, "BpM1M", 0, 0, 0, 0);
    BpM1M->setText("-");
    BpM1P = placed<QToolButton>(client, "BpM1P", 0, 0, 0, 0);
    BpM1P->setText("+");
    BpM2M = placed<QToolButton>(client, "BpM2M", 0, 0, 0, 0);
    BpM2M->setText("-");
    BpM2P = placed<QToolButton>(client, "BpM2P", 0, 0, 0, 0);
    BpM2P->setText("+");

    PanelMini = panel(client, "PanelMini");
    label(PanelMini, "LabelMini", "Mini", 0, 0);
    EditFrSwr = readOut(PanelMini, "EditFrSwr", kLime);

    const auto column = [](QWidget* panel, const char* heading, const QString& text, QLineEdit** m1,
                           const char* m1Name, QLineEdit** m2, const char* m2Name, QLineEdit** mini,
                           const char* miniName) {
        QLabel* head = label(panel, heading, text, 0, 0);
        *m1 = readOut(panel, m1Name, kAqua);
        *m2 = readOut(panel, m2Name, kSilver);
        if (mini) *mini = readOut(panel, miniName, kLime);
        return head;
    };
    PanelSWR = panel(client, "PanelSWR");
    column(PanelSWR, "LabelSwrM", "SWR", &EditSwrM1, "EditSwrM1", &EditSwrM2, "EditSwrM2", &EditSwrSwr, "EditSwrSwr");
    PanelZ = panel(client, "PanelZ");
    column(PanelZ, "LabelZM", "| Z |", &EditZM1, "EditZM1", &EditZM2, "EditZM2", &EditZSwr, "EditZSwr");
    PanelRL = panel(client, "PanelRL");
    column(PanelRL, "LabelRlHead", "R.L.", &EditRlM1, "EditRlM1", &EditRlM2, "EditRlM2", &EditRlSwr, "EditRlSwr");
    PanelPhase = panel(client, "PanelPhase");
    column(PanelPhase, "LabelPhaseM", "Phase", &EditPhaseM1, "EditPhaseM1", &EditPhaseM2, "EditPhaseM2",
           &EditPhaseSwr, "EditPhaseSwr");
    PanelRx = panel(client, "PanelRx");
    column(PanelRx, "LabelRsM", "Rs", &EditRsM1, "EditRsM1", &EditRsM2, "EditRsM2", &EditRsSwr, "EditRsSwr");
    LabelXsM = column(PanelRx, "LabelXsM", "| Xs |", &EditXsM1, "EditXsM1", &EditXsM2, "EditXsM2", &EditXsSwr,
                      "EditXsSwr");
    LabelXlM = column(PanelRx, "LabelXlM", "---", &EditXlM1, "EditXlM1", &EditXlM2, "EditXlM2", nullptr, nullptr);

    PanelBwQ = panel(client, "PanelBwQ");
    label(PanelBwQ, "LabelM1aM2", "Du marqueur 1 a 2 :", 0, 0);
    label(PanelBwQ, "LabelBW", "Largeur de bande", 0, 0);
    EditBw = readOut(PanelBwQ, "EditBw");
    label(PanelBwQ, "LabelQ", "Q", 0, 0);
    EditQ = readOut(PanelBwQ, "EditQ");
    BpCalcule = placed<QToolButton>(PanelBwQ, "BpCalcule", 0, 0, 0, 0);
    BpCalcule->setText("LC");

    // Cable loss and cable length take the place of the Rs/Xs panel, which those modes hide.
    PanelPertes = panel(client, "PanelPertes");
    label(PanelPertes, "LabelPerteCable", "Pertes en dB du cable :", 0, 0);
    label(PanelPertes, "LabelPerteMini", "Mini", 0, 0);
    label(PanelPertes, "LabelPerteMoyenne", "Moyenne", 0, 0);
    label(PanelPertes, "LabelPerteMAxi", "Maxi", 0, 0);
    EditPerteMini = readOut(PanelPertes, "EditPerteMini");
    EditPerteMoyenne = readOut(PanelPertes, "EditPerteMoyenne");
    EditPerteMaxi = readOut(PanelPertes, "EditPerteMaxi");

    PanelLong = panel(client, "PanelLong");
    label(PanelLong, "LabelMetres", "Metres", 0, 0);
    EditLong = readOut(PanelLong, "EditLong");
    new KeyFilterHook(EditLong, KeyFilter::CtrlChiffrePoint, &V.DecimalChar);
    label(PanelLong, "LabelVelocite", "Facteur velocite :", 0, 0);
    EditVelo = placed<QLineEdit>(PanelLong, "EditVelo", 0, 0, 0, 0);
    // Five characters bind typing only: a factor computed from a typed length can be longer.
    new KeyFilterHook(EditVelo, KeyFilter::CtrlChiffrePoint, &V.DecimalChar, 5);
    BpCoefLong = placed<QPushButton>(PanelLong, "BpCoefLong", 0, 0, 0, 0);
    BpCoefLong->setText("L(m) -> Velo.");
    BpCoefLong->setEnabled(false);
    BpListeVelo = placed<QPushButton>(PanelLong, "BpListeVelo", 0, 0, 0, 0);
    BpListeVelo->setText("?");

    LabelVisuel = label(client, "LabelVisuel", "Visuel.", 0, 0);
    GrosM1 = placed<QCheckBox>(client, "GrosM1", 0, 0, 0, 0);
    GrosM1->setText("M1");
    GrosM1->setEnabled(false);
    GrosM2 = placed<QCheckBox>(client, "GrosM2", 0, 0, 0, 0);
    GrosM2->setText("M2");
    GrosM2->setEnabled(false);
    GrosSWR = placed<QCheckBox>(client, "GrosSWR", 0, 0, 0, 0);
    GrosSWR->setText("Mini");
    GrosSWR->setEnabled(false);

    // Placed under the graph as it resizes (form_vna_markers.cpp).
    BpZoom = placed<QPushButton>(client, "BpZoom", 320, 491, 100, 22);
    BpZoom->setText("&Zoom M1/M2");
    BpZoom->setEnabled(false);
    BpunZoom = placed<QPushButton>(client, "BpunZoom", 424, 491, 80, 22);
    BpunZoom->setText("unZoom");
    BpunZoom->setEnabled(false);

    Image = placed<analyser::ui::MeasurementPicture>(client, "Image", kGraphLeft, 100, 529, 385);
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

    placeReadOuts();
}

// The read-out block takes the window's font, half a point smaller at a time until it
// fits between the sweep buttons, the window's right edge and the graph at the narrowest
// window. The sweep range edits are placed beside their captions first.
void TFormVna::placeReadOuts() {
    placeSweepRange(EditFrDebut, EditFrFin, EditEchantillons, font(), kSmallestReadOutPoints);
    QFont f = font();
    for (qreal points = f.pointSizeF(); points >= kSmallestReadOutPoints; points -= 0.5) {
        f.setPointSizeF(points);
        const QRect block = layoutReadOuts(f);
        if (block.right() < kNarrowestWindow && block.bottom() < Image->y()) return;
    }
}

// Each hover panel of the status bar as wide as its widest text (2880 MHz under the
// largest extender, the limits of the instrument's words as in the read-outs, every digit
// the widest), in the window's font or half a point smaller at a time until the bar fits
// the narrowest window.
void TFormVna::sizeHoverPanels() {
    const platform::NumberLocale loc = analyser::numberLocaleFor(V);
    const auto n = [&](long double value, int decimals) { return platform::formatN(value, 18, decimals, loc); };
    const std::string longest[7] = {
        "  " + n(2880, 6) + " Mhz", " Swr : " + n(99999, 0), " | Z | : " + n(64953.71L, 2),
        " R.L. : " + n(102.95L, 2), " Phase : " + n(-180, 2), " Rs : " + n(64953.71L, 2),
        " | XS | : " + n(-26022.77L, 2),
    };
    BarrePanels[0]->setMinimumWidth(8);
    QFont f = font();
    for (qreal points = f.pointSizeF(); points >= kSmallestReadOutPoints; points -= 0.5) {
        f.setPointSizeF(points);
        const QFontMetricsF metrics(f);
        for (int p = 1; p <= 7; ++p) {
            BarrePanels[p]->setFont(f);
            BarrePanels[p]->setMinimumWidth(qCeil(metrics.horizontalAdvance(widestDigits(longest[p - 1], metrics))) + 4);
        }
        if (Barre->minimumSizeHint().width() <= kNarrowestWindow) return;
    }
}

// Each box as wide as the widest text its value can take (every digit the widest): the
// frequencies up to 2880 MHz (the largest extender), the SWR, impedances and reactance
// as far as the instrument's 10-bit words reach, the L or C, Q and cable length in full
// 18 digits (markers on one point divide by almost nothing). Each column as wide as its
// box or its heading. Returns the rectangle the block takes.
QRect TFormVna::layoutReadOuts(const QFont& f) {
    const auto child = [this](const char* name) { return findChild<QWidget*>(name); };
    const QList<QWidget*> all = {PanelMini, PanelSWR, PanelZ, PanelRL, PanelPhase, PanelRx, PanelBwQ,
                                 PanelPertes, PanelLong, child("LabelFrM"), child("LabelM1"), child("LabelM2"),
                                 EditFrM1, EditFrM2, BpM1M, BpM1P, BpM2M, BpM2P, LabelVisuel,
                                 GrosM1, GrosM2, GrosSWR};
    for (QWidget* w : all) {
        w->setFont(f);
        for (QWidget* inner : w->findChildren<QWidget*>()) inner->setFont(f);
    }

    const QFontMetricsF metrics(f);
    const platform::NumberLocale loc = analyser::numberLocaleFor(V);
    const auto widest = [&](long double value, int decimals) {
        return widestDigits(platform::formatN(value, 18, decimals, loc), metrics);
    };
    const int boxHeight = qCeil(metrics.height()) + 5;
    const int headHeight = child("LabelFrM")->sizeHint().height();
    const int pitch = std::max({boxHeight, BpM1M->sizeHint().height(), GrosM1->sizeHint().height()}) + 1;
    const int rows[3] = {headHeight, headHeight + pitch, headHeight + 2 * pitch};
    const int rowBwQ = headHeight + 3 * pitch;
    constexpr int gap = 2;
    const auto box = [&](QLineEdit* e, int x, int y, const QString& text) {
        const int w = boxWidthFor(*e, text, boxHeight);
        e->setGeometry(x, y, w, boxHeight);
        return w;
    };
    const auto button = [&](QWidget* b, int x, int y) {
        const QSize hint = b->sizeHint();
        b->setGeometry(x, y + (boxHeight - hint.height()) / 2, hint.width(), hint.height());
        return hint.width();
    };
    const auto text = [](QWidget* l, int x, int y, int h) {
        l->setGeometry(x, y, hintWidth(l), h);
        return hintWidth(l);
    };

    // Marker names, - buttons, the frequencies and the + buttons; the minimum's name.
    int x = kReadOutsLeft;
    QWidget* labelMini = PanelMini->findChild<QWidget*>("LabelMini");
    const int lead = std::max({hintWidth(child("LabelM1")), hintWidth(child("LabelM2"))}) + 1 +
                     std::max(BpM1M->sizeHint().width(), BpM2M->sizeHint().width());
    const int frX = x + std::max(lead, hintWidth(labelMini) + gap) + 1;
    const QString frequency = widest(2880, 6);
    int right = frX;
    for (int row = 0; row < 2; ++row) {
        QWidget* name = child(row == 0 ? "LabelM1" : "LabelM2");
        text(name, x + 1, rows[row] + (boxHeight - name->sizeHint().height()) / 2, name->sizeHint().height());
        QToolButton* minus = row == 0 ? BpM1M : BpM2M;
        button(minus, frX - 1 - minus->sizeHint().width(), rows[row]);
        const int w = box(row == 0 ? EditFrM1 : EditFrM2, frX, rows[row], frequency);
        right = std::max(right, frX + w + 1 + button(row == 0 ? BpM1P : BpM2P, frX + w + 1, rows[row]));
    }
    right = std::max(right, frX + text(child("LabelFrM"), frX, 0, headHeight));
    PanelMini->setGeometry(x, rows[2], frX - x + EditFrM1->width(), boxHeight);
    text(labelMini, 2, (boxHeight - labelMini->sizeHint().height()) / 2, labelMini->sizeHint().height());
    box(EditFrSwr, frX - x, 0, frequency);
    x = right + gap;

    // One panel per quantity, a heading over three boxes (two for the L or C).
    const auto column = [&](QWidget* panel, int left, const char* heading, QLineEdit* m1, QLineEdit* m2,
                            QLineEdit* mini, const QString& widestText, const QStringList& headings = {}) {
        auto* head = panel->findChild<QLabel*>(heading);
        int w = 0;
        for (QLineEdit* e : {m1, m2, mini})
            if (e) w = std::max(w, box(e, left, rows[e == m1 ? 0 : e == m2 ? 1 : 2], widestText));
        for (const QString& other : headings) w = std::max(w, qCeil(metrics.horizontalAdvance(other)) + 4);
        w = std::max(w, hintWidth(head));
        head->setGeometry(left, 0, w, headHeight);
        return w;
    };
    const auto single = [&](QWidget* panel, const char* heading, QLineEdit* m1, QLineEdit* m2, QLineEdit* mini,
                            const QString& widestText) {
        const int w = column(panel, 0, heading, m1, m2, mini, widestText);
        panel->setGeometry(x, 0, w, rows[2] + boxHeight);
        x += w + gap;
    };
    single(PanelSWR, "LabelSwrM", EditSwrM1, EditSwrM2, EditSwrSwr, widest(1299.07L, 2));
    single(PanelZ, "LabelZM", EditZM1, EditZM2, EditZSwr, widest(64953.71L, 2));
    single(PanelRL, "LabelRlHead", EditRlM1, EditRlM2, EditRlSwr, widest(102.95L, 2));
    single(PanelPhase, "LabelPhaseM", EditPhaseM1, EditPhaseM2, EditPhaseSwr, widest(-180, 2));

    const int rxX = x;
    const QString huge = widest(999999999999999999.0L, 2);
    int inner = column(PanelRx, 0, "LabelRsM", EditRsM1, EditRsM2, EditRsSwr, widest(64953.71L, 2)) + gap;
    inner += column(PanelRx, inner, "LabelXsM", EditXsM1, EditXsM2, EditXsSwr, widest(-26022.77L, 2),
                    {"| Xs |", "| Xs | +j", "| Xs | -j"}) + gap;
    inner += column(PanelRx, inner, "LabelXlM", EditXlM1, EditXlM2, nullptr, huge,
                    {"---", "Xl to \u00b5H", "Xc to pF"});
    PanelRx->setGeometry(rxX, 0, inner, rows[2] + boxHeight);
    x = rxX + inner + gap;

    // The big read-out switches, one per row.
    int visuel = hintWidth(LabelVisuel);
    for (QCheckBox* b : {GrosM1, GrosM2, GrosSWR}) visuel = std::max(visuel, hintWidth(b));
    LabelVisuel->setGeometry(x, 0, visuel, headHeight);
    for (int row = 0; row < 3; ++row) {
        QCheckBox* b = row == 0 ? GrosM1 : row == 1 ? GrosM2 : GrosSWR;
        b->setGeometry(x, rows[row] + (boxHeight - b->sizeHint().height()) / 2, visuel, b->sizeHint().height());
    }
    right = x + visuel;

    // Cable loss: three columns under one heading.
    {
        const QString loss = widest(102.95L, 2);
        int px = 0;
        const std::pair<const char*, QLineEdit*> columns[] = {
            {"LabelPerteMini", EditPerteMini}, {"LabelPerteMoyenne", EditPerteMoyenne}, {"LabelPerteMAxi", EditPerteMaxi}};
        for (const auto& [name, e] : columns) {
            auto* l = PanelPertes->findChild<QLabel*>(name);
            const int w = std::max(box(e, px, rows[1], loss), hintWidth(l));
            e->resize(w, boxHeight);
            l->setGeometry(px, rows[0] + (boxHeight - l->sizeHint().height()) / 2, w, l->sizeHint().height());
            px += w + gap;
        }
        px = std::max(px - gap, text(PanelPertes->findChild<QLabel*>("LabelPerteCable"), 0, 0, headHeight));
        PanelPertes->setGeometry(rxX, 0, px, rows[1] + boxHeight);
        right = std::max(right, rxX + px);
    }

    // Cable length: the length, then the velocity factor with its list and the factor
    // from a known length.
    {
        auto* metres = PanelLong->findChild<QLabel*>("LabelMetres");
        const int lw = std::max(box(EditLong, 0, rows[0], huge), hintWidth(metres));
        EditLong->resize(lw, boxHeight);
        metres->setGeometry(0, 0, lw, headHeight);
        const int vx = lw + gap * 2;
        const int vw = box(EditVelo, vx, rows[0], widestDigits("99999", metrics));
        const int coef = button(BpCoefLong, vx, rows[1]);
        const int velocite = text(PanelLong->findChild<QLabel*>("LabelVelocite"), vx, 0, headHeight);
        // The list button beside the factor, clear of the heading above it.
        const QSize listHint(qCeil(metrics.horizontalAdvance(BpListeVelo->text())) + 16,
                             BpListeVelo->sizeHint().height());
        const int listX = vx + std::max(vw, velocite) + gap;
        BpListeVelo->setGeometry(listX, rows[0] + boxHeight - listHint.height(), listHint.width(), listHint.height());
        const int pw = std::max(listX + listHint.width(), vx + coef);
        PanelLong->setGeometry(rxX, 0, pw, rows[1] + pitch);
        right = std::max(right, rxX + pw);
    }

    // Bandwidth and Q from marker 1 to 2, on a row of their own under the graph's left edge.
    {
        int bx = text(PanelBwQ->findChild<QLabel*>("LabelM1aM2"), 0, 0, pitch) + gap * 2;
        bx += text(PanelBwQ->findChild<QLabel*>("LabelBW"), bx, 0, pitch) + gap;
        bx += box(EditBw, bx, (pitch - boxHeight) / 2, widest(2880000000.0L, 0)) + gap * 3;
        bx += text(PanelBwQ->findChild<QLabel*>("LabelQ"), bx, 0, pitch) + gap;
        bx += box(EditQ, bx, (pitch - boxHeight) / 2, widest(28800000000000.0L, 2)) + gap;
        bx += button(BpCalcule, bx, (pitch - boxHeight) / 2);
        PanelBwQ->setGeometry(kGraphLeft, rowBwQ, bx, pitch);
        right = std::max(right, kGraphLeft + bx);
    }
    return QRect(kReadOutsLeft, 0, right - kReadOutsLeft, rowBwQ + pitch);
}
