// Markers, zoom and the graph's switches: the mouse on the graph, the + and - buttons,
// typed marker frequencies, the band default markers, the hover read-out, the zoom to
// the markers and back, and the check boxes that switch curves, scales and read-outs.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "analyser/core/language.h"
#include "analyser/core/markers.h"
#include "analyser/core/number_text.h"
#include "platform/dialogs/message_hook.h"
#include "analyser/render/graph_scale.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_saisie.h"
#include "analyser/ui/main_window/form_vna.h"
#include "analyser/ui/widgets/event_hook.h"
#include "platform/text/rounding.h"

using analyser::LangSlot;
using analyser::ui::EventHook;

namespace {

QPoint at(const QEvent& e) { return static_cast<const QMouseEvent&>(e).position().toPoint(); }

}  // namespace

void TFormVna::connectMarkerControls() {
    sizeHoverPanels();
    Image->setMouseTracking(true);
    // A second press within the double-click interval comes as a double click alone:
    // every press counts, however quick.
    for (const QEvent::Type press : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick})
        new EventHook(Image, press, [this](QEvent& e) {
            const auto& mouse = static_cast<const QMouseEvent&>(e);
            ImageMouseDown(mouse.button(), mouse.modifiers(), at(e).x(), at(e).y());
        });
    new EventHook(Image, QEvent::MouseMove, [this](QEvent& e) { ImageMouseMove(at(e).x(), at(e).y()); });
    // The zoom buttons stand under the graph, beside the mode's name.
    new EventHook(Image, QEvent::Resize, [this](QEvent&) { placeZoomButtons(); });
    new EventHook(EditFrM1, QEvent::MouseButtonDblClick, [this](QEvent&) { EditFrM1DblClick(); });
    new EventHook(EditFrM2, QEvent::MouseButtonDblClick, [this](QEvent&) { EditFrM2DblClick(); });
    connect(EditFrM1, &QLineEdit::textChanged, this, &TFormVna::EditFrM1Change);
    connect(EditFrM2, &QLineEdit::textChanged, this, &TFormVna::EditFrM2Change);
    connect(BpM1P, &QToolButton::clicked, this, &TFormVna::BpM1PClick);
    connect(BpM1M, &QToolButton::clicked, this, &TFormVna::BpM1MClick);
    connect(BpM2P, &QToolButton::clicked, this, &TFormVna::BpM2PClick);
    connect(BpM2M, &QToolButton::clicked, this, &TFormVna::BpM2MClick);
    connect(BpZoom, &QPushButton::clicked, this, &TFormVna::BpZoomClick);
    connect(BpunZoom, &QPushButton::clicked, this, &TFormVna::BpunZoomClick);

    const auto onMouseUp = [](QWidget* box, auto handler) {
        new EventHook(box, QEvent::MouseButtonRelease, [handler](QEvent&) { handler(); });
    };
    for (QCheckBox* box : {TraceSWR, TraceZ, TraceRL, TracePhase, TraceRs, TraceXS})
        onMouseUp(box, [this] { TraceCourbesMouseUp(); });
    onMouseUp(Echelle30, [this] { Echelle30MouseUp(); });
    onMouseUp(Echelle60, [this] { Echelle60MouseUp(); });
    onMouseUp(TraceM1, [this] { TraceM1MouseUp(); });
    onMouseUp(TraceM2, [this] { TraceM2MouseUp(); });
    onMouseUp(TraceMini, [this] { TraceMiniMouseUp(); });
    onMouseUp(GrosSWR, [this] { GrosSWRMouseUp(); });
    onMouseUp(GrosM1, [this] { GrosM1MouseUp(); });
    onMouseUp(GrosM2, [this] { GrosM2MouseUp(); });
}

// Each hover panel holds its longest usual text whole; panel 0 stays narrow, as nothing
// writes it.
void TFormVna::placeZoomButtons() {
    const int top = Image->y() + Image->height() + 1;
    LabelMode->move(LabelMode->x(), top + 3);
    const int left = LabelMode->x() + LabelMode->width() + 8;
    const int zoomWidth = std::max(100, BpZoom->sizeHint().width());
    BpZoom->setGeometry(left, top, zoomWidth, 22);
    BpunZoom->setGeometry(left + zoomWidth + 4, top, std::max(80, BpunZoom->sizeHint().width()), 22);
    BpZoom->show();
    BpunZoom->show();
}

void TFormVna::updateZoomEnabled() { BpZoom->setEnabled(TraceM1->isChecked() && TraceM2->isChecked()); }

// The Antenna mode is recognised by its name in the language, not by ModeIndex: a language
// file that gives another mode the Antenna mode's name lets that mode take the band's
// default markers too.
bool TFormVna::antennaMode() const { return V.ModeName == V.LangText[LangSlot::ModeAntenna].str(); }

// Alt+click is the band defaults' own gesture, but window managers on Linux often take
// it to move the window: Ctrl+Shift+click, which they leave alone, does the same.
void TFormVna::ImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    QPalette pal = EditLong->palette();
    pal.setColor(QPalette::Base, Qt::white);
    EditLong->setPalette(pal);

    const bool alt = shift.testFlag(Qt::AltModifier);
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool shiftKey = shift.testFlag(Qt::ShiftModifier);
    if (alt || (ctrl && shiftKey)) {
        if (V.BandIndex == 0 || !antennaMode()) return;
        if (button == Qt::LeftButton) enterMarkerUnseen(1, V.BandTable[analyser::BandMarker1][V.BandIndex], false);
        else if (button == Qt::RightButton)
            enterMarkerUnseen(2, V.BandTable[analyser::BandMarker2][V.BandIndex], false);
        return;
    }
    if (ctrl || shiftKey) {
        QCheckBox* box = ctrl ? TraceM1 : TraceM2;
        uint16_t& index = ctrl ? V.M1Index : V.M2Index;
        if (!box->isChecked()) return;
        if (button == Qt::LeftButton) {
            if (index > 0) --index;
        } else if (button == Qt::RightButton) {
            if (index < V.Samples) ++index;
        } else {
            return;
        }
        DrawGraph();
        return;
    }

    if (button == Qt::MiddleButton) {
        V.MemoOn = !V.MemoOn;
        if (y <= 20 || y > V.GraphHeight - 21) V.MemoOn = false;
        if (V.MemoOn) V.MemoRatio = analyser::memoRatioAt(V.GraphHeight, y);
        DrawGraph();
    }
    if (x < 46 || x > V.GraphWidth - 51) return;
    const int i = std::min(analyser::SampleAtX(x, V.PointsPerPixel), static_cast<int>(V.Samples));
    if (button == Qt::LeftButton || button == Qt::RightButton) {
        const bool first = button == Qt::LeftButton;
        (first ? V.M1Index : V.M2Index) = static_cast<uint16_t>(std::max(i, 0));
        (first ? TraceM1 : TraceM2)->setChecked(true);
        updateZoomEnabled();
        DrawGraph();
    }
}

void TFormVna::ImageMouseMove(int x, int y) {
    if (!analyser::hoverInsidePlot(V, x, y)) {
        for (int p = 1; p <= 7; ++p) BarrePanels[p]->clear();
        return;
    }
    const auto texts = analyser::hoverPanelTexts(V, analyser::SampleAtX(x, V.PointsPerPixel) - 1);
    for (int p = 1; p <= 7; ++p) BarrePanels[p]->setText(QString::fromStdString(texts[p - 1]));
}

void TFormVna::stepMarker(QCheckBox* box, uint16_t& index, int delta) {
    if (!box->isChecked()) return;
    if (delta > 0 && index < V.Samples) ++index;
    if (delta < 0 && index > 0) --index;
    DrawGraph();
}

void TFormVna::BpM1PClick() { stepMarker(TraceM1, V.M1Index, +1); }
void TFormVna::BpM1MClick() { stepMarker(TraceM1, V.M1Index, -1); }
void TFormVna::BpM2PClick() { stepMarker(TraceM2, V.M2Index, +1); }
void TFormVna::BpM2MClick() { stepMarker(TraceM2, V.M2Index, -1); }

void TFormVna::openMarkerEntry(int marker) {
    auto& dialog = m_windows.get<TFormSaisie>();
    dialog.Open(static_cast<uint8_t>(marker), (marker == 1 ? TraceM1 : TraceM2)->text());
}

void TFormVna::EditFrM1DblClick() { openMarkerEntry(1); }
void TFormVna::EditFrM2DblClick() { openMarkerEntry(2); }

bool TFormVna::enterMarkerFrequency(int marker, const QString& text) {
    return enterMarkerText(marker, text.toStdString(), false);
}

bool TFormVna::enterMarkerText(int marker, const std::string& text, bool ignoreThousands) {
    int64_t hz = 0;
    if (!analyser::parseMegahertzText(text, V, ignoreThousands, hz)) {
        analyser::reportNotANumber(text);
        return false;
    }
    if (hz < V.FStartHz || hz > V.FEndHz) return false;
    const int k = analyser::nearestPoint(V, hz);
    (marker == 1 ? V.M1Index : V.M2Index) = static_cast<uint16_t>(k);
    m_markerEntry = marker;
    // A new text runs the box's change handler, which shows the marker and redraws.
    (marker == 1 ? EditFrM1 : EditFrM2)->setText(QString::fromStdString(analyser::markerBoxText(V, k)));
    m_markerEntry = 0;
    updateZoomEnabled();
    return true;
}

// The entry dialog's OK, driven without showing it. InputMode is back to 0 afterwards
// whatever came of the text.
void TFormVna::enterMarkerUnseen(int marker, const std::string& text, bool ignoreThousands) {
    V.InputMode = static_cast<uint8_t>(marker);
    if (!text.empty()) enterMarkerText(marker, text, ignoreThousands);
    V.InputMode = 0;
}

// Only the change that a marker entry makes counts: InputMode alone may be left over
// from the calibration dialog, which gives 1 and 2 meanings of its own.
void TFormVna::markerBoxChanged(int marker) {
    if (V.InputMode != marker || m_markerEntry != marker) return;
    (marker == 1 ? TraceM1 : TraceM2)->setChecked(true);
    pause(200);
    DrawGraph();
    V.InputMode = 0;
}

void TFormVna::EditFrM1Change() { markerBoxChanged(1); }
void TFormVna::EditFrM2Change() { markerBoxChanged(2); }

void TFormVna::PlaceBandMarkers() {
    if (V.BandIndex == 0) return;
    V.MarkersPlaced = true;
    if (!antennaMode()) return;
    enterMarkerUnseen(1, V.BandTable[analyser::BandMarker1][V.BandIndex], false);
    enterMarkerUnseen(2, V.BandTable[analyser::BandMarker2][V.BandIndex], false);
}

// The zoom checks its inputs before it changes anything: markers on one frequency or a
// sample count that is no number leave the range, the markers and ZoomSave as they were.
void TFormVna::BpZoomClick() {
    const analyser::ZoomRange range = analyser::zoomRangeOfMarkers(V);
    if (range.start.empty()) return;
    bool isNumber = false;
    const int count = EditEchantillons->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        platform::showMessage(platform::MessageKind::Error,
                              "'" + EditEchantillons->text().toStdString() + "' is not a valid integer value");
        return;
    }
    V.ZoomSave[0] = EditFrDebut->text().toStdString();
    V.ZoomSave[1] = EditFrFin->text().toStdString();
    V.ZoomSave[2] = EditFrM1->text().toStdString();
    V.ZoomSave[3] = EditFrM2->text().toStdString();
    BpunZoom->setEnabled(true);
    EditFrDebut->setText(QString::fromStdString(range.start));
    EditFrFin->setText(QString::fromStdString(range.end));
    V.M1Index = 0;
    V.M2Index = static_cast<uint16_t>(std::clamp(count, 0, analyser::kMaxSamples));
    if (!TimerBoucle->isActive()) BpUneMesureClick();
    // Without a new sweep the old count holds, and a marker must not pass it.
    V.M2Index = std::min(V.M2Index, V.Samples);
}

void TFormVna::BpunZoomClick() {
    EditFrDebut->setText(QString::fromStdString(V.ZoomSave[0]));
    EditFrFin->setText(QString::fromStdString(V.ZoomSave[1]));
    BpunZoom->setEnabled(false);
    if (!TimerBoucle->isActive()) BpUneMesureClick();
    enterMarkerUnseen(1, V.ZoomSave[2], true);
    enterMarkerUnseen(2, V.ZoomSave[3], true);
}

void TFormVna::TraceCourbesMouseUp() { DrawGraph(); }

void TFormVna::Echelle30MouseUp() {
    if (Echelle30->isChecked()) {
        Echelle60->setChecked(false);
        V.RLScale = 30;
    }
    DrawGraph();
}

void TFormVna::Echelle60MouseUp() {
    if (Echelle60->isChecked()) {
        Echelle30->setChecked(false);
        V.RLScale = 60;
    }
    DrawGraph();
}

// Index 0 stands for a marker that is off: switched on there (after a zoom, say), the
// marker starts at its default point rather than at the sweep's first one.
void TFormVna::markerSwitched(QCheckBox* box, uint16_t& index, QCheckBox* bigReadout, long double defaultIndex) {
    if (!box->isChecked()) {
        index = 0;
        bigReadout->setChecked(false);
    } else if (index == 0) {
        index = static_cast<uint16_t>(platform::roundHalfEven(defaultIndex));
    }
    updateZoomEnabled();
    bigReadout->setEnabled(box->isChecked());
    DrawGraph();
}

void TFormVna::TraceM1MouseUp() { markerSwitched(TraceM1, V.M1Index, GrosM1, V.Samples / 3.0L); }
void TFormVna::TraceM2MouseUp() { markerSwitched(TraceM2, V.M2Index, GrosM2, V.Samples * 0.66L); }

void TFormVna::TraceMiniMouseUp() {
    if (!TraceMini->isChecked()) GrosSWR->setChecked(false);
    GrosSWR->setEnabled(TraceMini->isChecked());
    DrawGraph();
}

void TFormVna::GrosSWRMouseUp() {
    GrosM1->setChecked(false);
    GrosM2->setChecked(false);
    DrawGraph();
}

void TFormVna::GrosM1MouseUp() {
    GrosM2->setChecked(false);
    GrosSWR->setChecked(false);
    DrawGraph();
}

void TFormVna::GrosM2MouseUp() {
    GrosM1->setChecked(false);
    GrosSWR->setChecked(false);
    DrawGraph();
}

// Indices outside the sweep would read past the points: they are brought inside.
void TFormVna::setMarkers(int m1Index, int m2Index) {
    const auto inside = [this](int index) { return std::clamp(index, 0, static_cast<int>(V.Samples)); };
    V.M1Index = static_cast<uint16_t>(inside(m1Index));
    V.M2Index = static_cast<uint16_t>(inside(m2Index));
    DrawGraph();
}
