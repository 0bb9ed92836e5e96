/*
 * Builds the viewer's main window by hand and ties its controls to a background sweep worker.
 * Values typed into the boxes are checked when the focus leaves them and stored in Sweep, which
 * the worker shares under SweepLock. A finished sweep comes back as a posted call to WMSweepReady,
 * and UpdatePlot then turns a snapshot of the raw reply into points, curves and the value table.
 * The plot lives in BackBuffer without its marker lines; painting adds those to a copy. ComThread
 * being set is what "sweeping" means throughout, so starting, stopping and failing all go through
 * StartSweep and StopSweep.
 */
#include "viewer/ui/main_form.h"

#include <cmath>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "platform/serial/port_catalogue.h"
#include "platform/text/rounding.h"
#include "platform/dialogs/message_hook.h"
#include "viewer/controls/number_text.h"
#include "viewer/core/plot_geometry.h"
#include "viewer/serial/main_thread_handover.h"
#include "viewer/serial/vum_comport.h"

namespace viewer {
namespace {

// The size the fixed coordinates in the constructor are laid out for. It is also the minimum size,
// and resizeEvent measures growth from it, so both constants must change together with the layout.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 566;
constexpr int kMaxFrequencyKhz = 180000;

// The viewer's error boxes carry its class library's Dutch caption.
void showError(const std::string& text) {
    // "Fout" is Dutch for "Error".
    platform::showMessage({platform::MessageKind::Error, text, platform::MessageButtons::Ok, "Fout"});
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->adjustSize();
    l->move(x, y);
    return l;
}

// A caption that ends rightEdge, a few pixels before the control it names, however wide
// the font makes it.
QLabel* rightAlignedLabel(QWidget* parent, const char* name, const QString& text, int rightEdge, int y) {
    QLabel* l = label(parent, name, text, 0, y);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->move(rightEdge - l->width(), y);
    return l;
}

// The closed box shows the port's name ("COM3"), which always fits; the drop-down and the
// tool tip show the device beside it, which may be a long /dev/serial/by-id path.
class PortComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Only the text in the paint option is shortened. The item keeps its full text, which
        // findText, the tool tip and the width measurement in FormShow rely on.
        option.currentText = ShownPortName(currentText());
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// Infinity is written as a sign of its own because printf would give "inf". The cast to double is
// needed since the formats passed in carry no L modifier.
QString valueText(const char* format, long double v) {
    if (std::isinf(v)) return v > 0 ? QString(QChar(0x221E)) : QString("-") + QChar(0x221E);
    return QString::asprintf(format, double(v));
}

// Shows the value in its format; a text too wide for its label (a point within a hair of
// 0 dB with an unusual R.L. offset gives |Z| in the millions) takes an exponent and as
// many digits as fit, since a cut-off leading digit would read as another number.
void showValue(QLabel* label, const char* format, long double v) {
    label->setText(valueText(format, v));
    // The label's width was fixed by buildValueTable, so the text has to give way. 1234567.89 is
    // tried as 1.234568e+06, then 1.23457e+06 and so on, down to 1e+06, which stays even if it is
    // still too wide.
    for (int digits = 6; digits >= 0 && label->sizeHint().width() > label->width(); --digits)
        label->setText(QString::asprintf("%.*e", digits, double(v)));
}

}  // namespace

// The children are made before any event can reach them: Qt holds back the resize event of a
// hidden widget until it is shown, so resizeEvent, which uses panel and the group boxes, does not
// run on null pointers here.
TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
    setObjectName("MainForm");
    setWindowTitle("Deziru VNA");
    QFont f("Tahoma");
    f.setPixelSize(11);
    setFont(f);
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kClientWidth, kClientHeight);

    btnStart = new QPushButton("Start", this);
    btnStart->setObjectName("btnStart");
    // Buttons, check boxes and labels take the room their text needs in the font at hand.
    btnStart->setGeometry(8, 8, std::max(75, btnStart->sizeHint().width()), 25);
    // The number before the y position is the caption's right edge: 148 leaves 4 pixels to the box
    // that starts at 152. The other right-aligned captions follow the same rule, so moving a box
    // means moving its edge too.
    Label12 = rightAlignedLabel(this, "Label12", "Comport", 148, 11);
    cbComPort = new PortComboBox(this);
    cbComPort->setObjectName("cbComPort");
    cbComPort->setGeometry(152, 8, 89, 21);
    Label13 = rightAlignedLabel(this, "Label13", "Steps", 307, 11);
    eSteps = new TEdit("500", this);
    eSteps->setObjectName("eSteps");
    eSteps->setGeometry(311, 8, 61, 21);
    eSteps->setToolTip("Steps between 10 and 4000");
    Label14 = rightAlignedLabel(this, "Label14", "R.L. Cal", 440, 11);
    eCalRL = new TEdit("-0.9", this);
    eCalRL->setObjectName("eCalRL");
    eCalRL->setGeometry(444, 8, 51, 21);
    Label15 = label(this, "Label15", "dB", 501, 11);
    Label16 = rightAlignedLabel(this, "Label16", "DDS freq.", 575, 11);
    eDDSFreq = new TEdit("400000000", this);
    eDDSFreq->setObjectName("eDDSFreq");
    eDDSFreq->setGeometry(579, 8, 82, 21);
    Label17 = label(this, "Label17", "Hz.", 667, 11);
    btnZoom = new QPushButton("Zoom", this);
    btnZoom->setObjectName("btnZoom");
    const int zoomWidth = std::max(75, btnZoom->sizeHint().width());
    // The right edge stays at 784, flush with the panel (8 + 776); a wider caption grows the
    // button to the left.
    btnZoom->setGeometry(784 - zoomWidth, 8, zoomWidth, 25);
    btnZoom->setEnabled(false);

    panel = new TPanelPlus(this);
    panel->setObjectName("panel");
    panel->setGeometry(8, 39, 776, 410);
    panel->setCursor(Qt::CrossCursor);
    panel->SetBevelOuter(bvNone);

    GroupBox2 = new QGroupBox(" Settings ", this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(8, 460, 145, 98);
    Label11 = label(GroupBox2, "Label11", "Frequency range", 8, 17);
    QFont captionFont("Tahoma");
    captionFont.setPixelSize(11);
    // Both boxes show MHz with three decimals, which is exactly the whole kHz that Sweep stores.
    auto makeFrequencyEdit = [&](const char* name, const char* caption, int y) {
        auto* e = new THoxedit(GroupBox2);
        e->setObjectName(name);
        e->setGeometry(8, y, 130, 21);
        e->SetCaption(caption);
        e->SetCaptionFont(captionFont);
        e->SetColonAt(40);
        e->SetAlignment(taRightJustify);
        e->SetEditType(etKommaGetal);
        e->SetDisplayFormat("0.000");
        e->SetDisplaySuffix(" MHz");
        return e;
    };
    eFstart = makeFrequencyEdit("eFstart", "Start", 36);
    eFend = makeFrequencyEdit("eFend", "End", 63);

    GroupBox1 = new QGroupBox(" Values ", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(159, 460, 438, 98);
    buildValueTable();

    GroupBox3 = new QGroupBox(" Plot ", this);
    GroupBox3->setObjectName("GroupBox3");
    GroupBox3->setGeometry(603, 460, 181, 98);
    auto makeCheck = [&](const char* name, const char* caption, int x, int y, int w, bool on) {
        auto* c = new QCheckBox(caption, GroupBox3);
        c->setObjectName(name);
        c->setGeometry(x, y, std::max(w, c->sizeHint().width()), std::max(17, c->sizeHint().height()));
        c->setChecked(on);
        // The clicked signal comes from the user only, not from setChecked, so building the boxes
        // does not call UpdatePlot before FormCreate has run.
        connect(c, &QCheckBox::clicked, this, [this] { cbPlotClick(); });
        return c;
    };
    cbSWR = makeCheck("cbSWR", "SWR", 12, 16, 77, true);
    cbRL = makeCheck("cbRL", "Return loss", 12, 36, 77, false);
    cbPhase = makeCheck("cbPhase", "Phase", 12, 56, 77, true);
    cbZ = makeCheck("cbZ", "Z", 12, 76, 77, true);
    cbXs = makeCheck("cbXs", "Xs", 108, 13, 41, false);
    cbRs = makeCheck("cbRs", "Rs", 108, 36, 41, false);

    // Tab order as the description gives it.
    setTabOrder(btnStart, cbComPort);
    setTabOrder(cbComPort, panel);
    setTabOrder(panel, GroupBox1);
    setTabOrder(GroupBox1, eFstart);
    setTabOrder(eFstart, eFend);
    setTabOrder(eFend, GroupBox3);
    setTabOrder(GroupBox3, eSteps);
    setTabOrder(eSteps, eCalRL);
    setTabOrder(eCalRL, btnZoom);
    setTabOrder(btnZoom, eDDSFreq);

    // Enter presses the push button that has the focus, as Space does, so that Start, Stop
    // and Zoom work from the keyboard alone; the window has no default button, so Enter
    // elsewhere presses nothing.
    for (QPushButton* button : {btnStart, btnZoom}) button->setAutoDefault(true);

    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(cbComPort, &QComboBox::currentTextChanged, cbComPort, &QWidget::setToolTip);
    connect(btnZoom, &QPushButton::clicked, this, [this] { btnZoomClick(); });
    eFstart->OnExit = [this](QObject*) { eFstartExit(); };
    eFend->OnExit = [this](QObject*) { eFendExit(); };
    eSteps->OnExit = [this](QObject*) { eStepsExit(); };
    // Steps and DDS frequency are both plain whole numbers, so they share one key filter.
    eSteps->OnKeyPress = [this](QObject*, QChar& k) { eDDSFreqKeyPress(k); };
    eDDSFreq->OnExit = [this](QObject*) { eDDSFreqExit(); };
    eDDSFreq->OnKeyPress = [this](QObject*, QChar& k) { eDDSFreqKeyPress(k); };
    eCalRL->OnExit = [this](QObject*) { eCalRLExit(); };
    eCalRL->OnKeyPress = [this](QObject*, QChar& k) { eCalRLKeyPress(k); };
    panel->OnPaint = [this](TPanelPlus*, QPainter& canvas) { PanelPaint(canvas); };
    panel->OnResize = [this](TPanelPlus*) { PanelResize(); };
    panel->OnMouseDown = [this](TPanelPlus*, Qt::MouseButton b, int x, int) { panelMouseDown(b, x); };

    // Has to come after the panel has its geometry, because the plot size is taken from it.
    FormCreate();
}

TMainForm::~TMainForm() {
    // The worker is stopped first so that it can post nothing more; then the calls still queued
    // are dropped, since they hold a pointer to this form. The other way round, a call posted in
    // between would run on a destroyed form.
    StopSweep();
    MainThreadHandOver::global().discardPosted(this);
}

void TMainForm::buildValueTable() {
    // Each column is at least as wide as the widest text the point pass gives with the
    // default R.L. offset (|Z| and Rs reach 48292.63 next to 0 dB); a column moves right
    // when the one before it, or the row captions, need the room.
    struct Column {
        const char* header;
        const char* suffix;
        int x, width;
        const char* widest;
    };
    static const Column columns[] = {{"Frequency", "F", 72, 62, "180.000"}, {"SWR", "SWR", 140, 36, "965.85"},
                                     {"R.L.", "RL", 182, 34, "-20.9"},      {"Phase", "Phase", 222, 34, "179.8"},
                                     {"|Z|", "Z", 262, 38, "48292.63"},     {"Rs", "Rs", 306, 38, "48292.63"},
                                     {"|Xs|", "Xs", 350, 38, "48292.63"}};
    static const struct {
        const char* caption;
        const char* prefix;
        int y;
    } rows[] = {{"Lowest SWR", "lowswr_", 32}, {"Marker 1", "marker1_", 51}, {"Marker 2", "marker2_", 70}};
    constexpr int kGap = 4;
    int right = 0;
    for (const auto& r : rows) {
        const QLabel* l = label(GroupBox1, QString(r.prefix) + "caption", r.caption, 8, r.y);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1 to get the first
        // free one.
        right = std::max(right, l->geometry().right() + 1);
    }
    for (const Column& c : columns) {
        auto* h = new QLabel(c.header, GroupBox1);
        h->setObjectName(QString("Header") + c.suffix);
        h->adjustSize();
        // A throwaway label, never shown, measures the widest text in the group box's font, with
        // the same margins a real value label has.
        QLabel probe(c.widest);
        probe.setFont(GroupBox1->font());
        // With the listed widths, Frequency ends at 72 + 62 = 134 and SWR keeps its 140. If the
        // font pushed Frequency to 70 pixels, it would end at 142 and SWR would start at 146.
        const int x = std::max(c.x, right + kGap);
        const int width = std::max({c.width, probe.sizeHint().width(), h->width()});
        right = x + width;
        h->move(right - h->width(), 13);
        for (const auto& r : rows) {
            auto* v = new QLabel(GroupBox1);
            const QString name = QString(r.prefix) + c.suffix;
            v->setObjectName(name);
            v->setGeometry(x, r.y, width, 13);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // fillRow finds the labels under these names, for example "marker1_SWR", and uses the
            // result without a null check. A suffix changed in the column table must be changed
            // there as well.
            m_valueLabels.insert(name, v);
        }
    }
}

void TMainForm::FormCreate() {
    // Done while the form is being built, before a worker exists that could post to it.
    MainThreadHandOver::global().bindToCurrentThread();
    HaveData = false;
    // Must agree with the "-0.9" the constructor puts in eCalRL, because the box is read only when
    // the focus leaves it.
    RlCalDb = -0.9L;
    // Sweep holds StartKhz 100, EndKhz 30000, StepCount 500, DdsClockHz 400000000, its
    // factor, and the hand-over fields equal to them.
    PhaseFactor = kPhaseFactor;
    PlotWidth = panel->width() - kLeftMargin - kRightMargin;
    PlotHeight = panel->height() - kTopMargin - kBottomMargin;
    Markers = MarkerState{};
    // The worker's messages to the window are posted, not sent: it never waits for them.
    Sweep.OnSweepReady = [this] { MainThreadHandOver::global().post([this] { WMSweepReady(); }, this); };
    Sweep.OnSweepFailed = [this](const std::string& text) {
        // Runs when the worker fails, and the number is copied into the posted call. StartSweep
        // raises it only when no worker exists, so the value read here is the failing worker's
        // own.
        const unsigned generation = m_generation.load();
        MainThreadHandOver::global().post([this, generation, text] { workerFailed(generation, text); }, this);
    };
}

void TMainForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A show event comes again whenever a hidden window is shown. The flag keeps a later one from
    // moving the window, rebuilding the port list or overwriting the frequency boxes.
    if (!m_shown) {
        m_shown = true;
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        FormShow();
    }
}

void TMainForm::FormShow() {
    eFstart->SetTextAsFloat((long double)Sweep.StartKhz / 1000.0L);
    eFend->SetTextAsFloat((long double)Sweep.EndKhz / 1000.0L);

    // The viewer stores nothing: ports are numbered afresh at every start.
    platform::PortCatalogue catalogue;
    m_portPaths.clear();
    QString preferred;
    cbComPort->clear();
    for (const platform::CatalogueEntry& entry : catalogue.entries()) {
        const QString text = QString::fromStdString(entry.listText());
        // The port number travels as item data, and StartSweep reads it back from there, so the
        // row order carries no meaning. m_portPaths maps the same number to its device.
        cbComPort->addItem(text, entry.comNumber);
        m_portPaths[entry.comNumber] = entry.devicePath;
        // With several "VCP" entries the last one in the catalogue wins.
        if (entry.kind == "VCP") preferred = text;
    }
    cbComPort->model()->sort(0);
    // The list shows the device beside the name; the drop-down opens wide enough for it.
    int widest = 0;
    for (int i = 0; i < cbComPort->count(); ++i)
        widest = std::max(widest, cbComPort->fontMetrics().horizontalAdvance(cbComPort->itemText(i)));
    cbComPort->view()->setMinimumWidth(widest + 30);
    if (cbComPort->count() > 0) {
        // The wanted port is looked up by text because sorting has moved the rows. Without a
        // preferred port, or if it is not found, the first row is chosen.
        const int at = preferred.isEmpty() ? 0 : cbComPort->findText(preferred);
        cbComPort->setCurrentIndex(at < 0 ? 0 : at);
    }
    // No sweep has arrived yet, so this draws the axes alone.
    UpdatePlot();
}

bool TMainForm::FormCloseQuery() {
    // Closing always goes ahead, but only after the worker has been stopped.
    StopSweep();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* e) {
    if (FormCloseQuery())
        e->accept();
    else
        e->ignore();
}

void TMainForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int dh = height() - kClientHeight;
    const int dw = width() - kClientWidth;
    // Extra room goes to the panel alone, and the group boxes slide down with the bottom edge. At
    // 892 x 666 the panel becomes 876 x 510 and the boxes sit at y = 560. The panel's own resize
    // callback then redraws the plot at the new size.
    panel->setGeometry(8, 39, 776 + dw, 410 + dh);
    GroupBox2->move(8, 460 + dh);
    GroupBox1->move(159, 460 + dh);
    GroupBox3->move(603, 460 + dh);
}

void TMainForm::btnStartClick() {
    // Toggles on the worker itself, not on the caption. With no port selected nothing happens and
    // the caption stays "Start".
    if (ComThread) {
        btnStart->setText("Start");
        StopSweep();
    } else if (cbComPort->currentIndex() >= 0) {
        btnStart->setText("Stop");
        StartSweep();
    }
    // Both states follow from whether a worker exists now, whichever branch ran. A worker that
    // fails at once only posts its failure, so showIdleState runs after these lines and has the
    // last word.
    cbComPort->setEnabled(!ComThread);
    btnZoom->setEnabled(bool(ComThread));
}

void TMainForm::StartSweep() {
    if (ComThread) return;
    const uint32_t port = cbComPort->currentData().toUInt();
    int32_t start, end, count;
    {
        // The three settings are copied under one lock so that they belong together; the inner
        // block releases it before the worker is created.
        std::lock_guard<std::mutex> lock(Sweep.SweepLock);
        start = Sweep.StartKhz;
        end = Sweep.EndKhz;
        count = Sweep.StepCount;
    }
    // Raised before the worker runs, so that a failure it reports carries the new number.
    // ComThread is likewise assigned before Resume, since workerFailed ignores a failure when it
    // is empty.
    ++m_generation;
    ComThread = std::make_unique<TComThread>(Sweep, start, end, count, port, m_portPaths);
    ComThread->Resume();
}

void TMainForm::StopSweep() {
    // Harmless when nothing runs, so the destructor, closing, the Stop button and a failure can
    // all call it without checking.
    if (!ComThread) return;
    ComThread->StopAndWait();   // serves the port's hand-overs meanwhile
    ComThread.reset();
}

// Brings the controls to the state btnStartClick leaves after a stop, for the case where the
// worker ended without a click.
void TMainForm::showIdleState() {
    btnStart->setText("Start");
    cbComPort->setEnabled(true);
    btnZoom->setEnabled(false);
}

void TMainForm::workerFailed(unsigned generation, const std::string& text) {
    // If worker 3 fails and the user presses Stop and Start before the posted call runs, the
    // number is already 4 and the old failure must not stop the new sweep.
    if (!ComThread || generation != m_generation.load()) return;   // from a worker already stopped
    StopSweep();
    showIdleState();
    // Comes last, so that the window is already idle and ready for a new start when the message
    // appears.
    showError(text);
}

void TMainForm::WMSweepReady() {
    // Set before UpdatePlot, which takes a snapshot only when this is true. The sweep's data is
    // not passed along; UpdatePlot fetches it.
    HaveData = true;
    ++SweepsShown;
    UpdatePlot();
}

void TMainForm::checkFrequency(THoxedit* edit, bool isStart) {
    const long double khz = edit->TextAsFloat() * 1000.0L;
    // The limits are tested on the rounded kHz: 180.0004 MHz becomes 180000 and passes, 180.001
    // becomes 180001 and is refused. The value stays 64-bit until it is known to be in range, so
    // narrowing to int32_t cannot turn a huge entry into a valid one.
    const int64_t v = platform::roundHalfEven(khz);
    QString message;
    if (v < 0)
        message = "Frequency can not be lower than 0 MHz.";
    else if (v > kMaxFrequencyKhz)
        message = "Frequency can not be higher than 180 MHz.";
    if (message.isEmpty()) {
        if (isStart)
            Sweep.SetStartKhz(int32_t(v));
        else
            Sweep.SetEndKhz(int32_t(v));
        return;
    }
    showError(message.toStdString());
    // A refused entry is replaced by the setting still in force before the focus returns, so the
    // box never keeps a value that Sweep did not take.
    const int32_t kept = settingInForce(isStart ? &SweepExchange::StartKhz : &SweepExchange::EndKhz);
    edit->SetTextAsFloat((long double)kept / 1000.0L);
    edit->SetFocus();
}

void TMainForm::eFstartExit() { checkFrequency(eFstart, true); }

void TMainForm::eFendExit() { checkFrequency(eFend, false); }

void TMainForm::checkWholeNumber(TEdit* edit, int32_t lo, int32_t hi, const char* message,
                                 void (SweepExchange::*apply)(int32_t),
                                 int32_t SweepExchange::*setting) {
    // Text that is not a number counts as 0. Both callers have a lower limit above 0, so it is
    // refused with the same message; a caller allowing 0 would accept such text.
    const int32_t v = TextToInt(edit->text()).value_or(0);
    if (v >= lo && v <= hi) {
        (Sweep.*apply)(v);
        return;
    }
    showError(message);
    edit->setText(QString::number(settingInForce(setting)));
    edit->setFocus(Qt::OtherFocusReason);
}

int32_t TMainForm::settingInForce(int32_t SweepExchange::*setting) {
    // SweepLock is a plain std::mutex, so a caller must not already hold it.
    std::lock_guard<std::mutex> lock(Sweep.SweepLock);
    return Sweep.*setting;
}

void TMainForm::eStepsExit() {
    // The 4000 in this message and in the tool tip of eSteps is written out, so both must follow
    // kMaxStepCount.
    checkWholeNumber(eSteps, 10, kMaxStepCount, "Steps must be between 10 and 4000.",
                     &SweepExchange::SetStepCount, &SweepExchange::StepCount);
}

void TMainForm::eDDSFreqExit() {
    checkWholeNumber(eDDSFreq, 1, 400000000, "DDS frequency must be between 1 and 400000000 Hz.",
                     &SweepExchange::SetDdsClockHz, &SweepExchange::DdsClockHz);
}

// Any number is accepted, and unreadable text means 0 dB. The plot is not redrawn here; the offset
// takes effect at the next UpdatePlot, which recalculates the points from the raw reply.
void TMainForm::eCalRLExit() { RlCalDb = TextToFloat(eCalRL->text()).value_or(0.0L); }

void TMainForm::eCalRLKeyPress(QChar& key) {
    // A comma is turned into a point before the test, so either works as the decimal sign. Codes 1
    // to 31 pass because Backspace (8) and Enter (13) are among them. Only single characters are
    // judged; whether the whole text is a number is decided when the box is left.
    if (key == ',') key = '.';
    const bool ok = (key.unicode() >= 1 && key.unicode() <= 31) || key == '-' || key == '.' ||
                    (key >= '0' && key <= '9');
    if (!ok) key = QChar();
}

void TMainForm::eDDSFreqKeyPress(QChar& key) {
    const bool ok = (key.unicode() >= 1 && key.unicode() <= 31) || (key >= '0' && key <= '9');
    if (!ok) key = QChar();
}

void TMainForm::btnZoomClick() {
    const auto range = ZoomToMarkers(Markers);
    // Without a usable range from the markers, the settings, boxes and markers all stay as they
    // are.
    if (!range) return;
    Sweep.SetRange(range->StartKhz, range->EndKhz);
    eFstart->SetTextAsFloat((long double)range->StartKhz / 1000.0L);
    eFend->SetTextAsFloat((long double)range->EndKhz / 1000.0L);
    // The indices count points of the old range and would name other frequencies in the new one,
    // so both markers are taken away.
    Markers.Marker1Index = -1;
    Markers.Marker1FreqMhz = 0;
    Markers.Marker2Index = -1;
    Markers.Marker2FreqMhz = 0;
}

void TMainForm::cbPlotClick() { UpdatePlot(); }

void TMainForm::PanelResize() { UpdatePlot(); }

void TMainForm::PanelPaint(QPainter& canvas) { canvas.drawImage(0, 0, PaintPlot()); }

void TMainForm::panelMouseDown(Qt::MouseButton button, int x) {
    if (!HaveData) return;
    if (button == Qt::LeftButton || button == Qt::RightButton) {
        // The references pick the marker once, left button for marker 1 and right for marker 2,
        // and the code below serves both.
        int32_t& index = button == Qt::LeftButton ? Markers.Marker1Index : Markers.Marker2Index;
        long double& freq = button == Qt::LeftButton ? Markers.Marker1FreqMhz : Markers.Marker2FreqMhz;
        // Uses the step count of the sweep on screen, not the setting, which the user may have
        // changed since.
        const auto at = PointIndexAtX(x, PlotWidth, PassStepCount);
        if (at && *at < VnaList.Count()) {
            index = *at;
            freq = VnaList.GetEntry(*at)->Frequency;
        } else {
            // A click that hits no point removes the marker; fillRow shows -1 as an empty row.
            index = -1;
            freq = 0;
        }
    }
    UpdatePlot();
}

// The viewer:: prefix is needed, since the unqualified name would find this member and not the
// drawing function.
void TMainForm::DrawAxes() { viewer::DrawAxes(BackBuffer); }

// Redraws everything from the raw reply, so a new sweep, a check box, a marker or a resize all
// need just this one call. The point pass must come first: the curves and table rows read the
// VnaList it fills.
void TMainForm::UpdatePlot() {
    PlotWidth = panel->width() - kLeftMargin - kRightMargin;
    PlotHeight = panel->height() - kTopMargin - kBottomMargin;
    BackBuffer = NewPlotImage(panel->width(), panel->height());
    DrawAxes();
    if (HaveData) {
        // Has to live until RunPointPass returns, because in.Reply is a bare pointer into it.
        const SweepSnapshot snap = Sweep.TakeSnapshot();
        PointPassInput in;
        in.StartKhz = snap.StartKhz;
        in.EndKhz = snap.EndKhz;
        in.StepCount = snap.StepCount;
        in.Reply = snap.Reply.data();
        in.RlCalDb = RlCalDb;
        in.PhaseFactor = PhaseFactor;
        RunPointPass(in, Markers, VnaList);
        PassStartKhz = snap.StartKhz;
        PassEndKhz = snap.EndKhz;
        // Kept for panelMouseDown and PaintPlot, which must match x positions to the points drawn
        // here.
        PassStepCount = snap.StepCount;

        CurveChoice curves;
        curves.Swr = cbSWR->isChecked();
        curves.ReturnLoss = cbRL->isChecked();
        curves.Phase = cbPhase->isChecked();
        curves.Z = cbZ->isChecked();
        curves.Xs = cbXs->isChecked();
        curves.Rs = cbRs->isChecked();
        DrawCurves(BackBuffer, VnaList, curves);

        fillRow("lowswr_", Markers.LowestSwrIndex);
        fillRow("marker1_", Markers.Marker1Index);
        fillRow("marker2_", Markers.Marker2Index);
    }
    // Only asks for a repaint; Qt calls PanelPaint later and may merge several requests into one.
    panel->update();
}

void TMainForm::fillRow(const QString& prefix, int32_t index) {
    // An index outside the list, such as -1 for no marker or 450 in a list of 100 points, empties
    // the row's seven labels.
    const bool valid = index >= 0 && index < VnaList.Count();
    const TVNAEntry* e = valid ? VnaList.GetEntry(index) : nullptr;
    auto set = [&](const char* suffix, const char* format, long double TVNAEntry::*field) {
        QLabel* label = m_valueLabels.value(prefix + suffix);
        if (e)
            showValue(label, format, e->*field);
        else
            label->clear();
    };
    set("F", "%0.3f", &TVNAEntry::Frequency);
    set("SWR", "%0.2f", &TVNAEntry::Swr);
    set("RL", "%0.1f", &TVNAEntry::Rl);
    set("Phase", "%0.1f", &TVNAEntry::Phase);
    set("Z", "%0.2f", &TVNAEntry::Z);
    set("Rs", "%0.2f", &TVNAEntry::Rs);
    set("Xs", "%0.2f", &TVNAEntry::Xs);
}

QImage TMainForm::PaintPlot() const {
    // The marker lines go onto a deep copy, so BackBuffer stays free of them and repeated painting
    // leaves no old lines behind.
    QImage shown = BackBuffer.copy();
    if (HaveData) DrawMarkerLines(shown, Markers, PassStepCount);
    return shown;
}

}  // namespace viewer
