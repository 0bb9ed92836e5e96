// Start-up, closing and resizing of the main window.
#include "analyser/ui/main_window/form_vna.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "analyser/core/bands.h"
#include "analyser/core/colours.h"
#include "analyser/core/language.h"
#include "platform/dialogs/message_hook.h"
#include "analyser/core/settings_file.h"
#include "analyser/core/sweep_inputs.h"
#include "analyser/ui/analyser_app.h"
#include "analyser/ui/on_screen.h"
#include "analyser/ui/widgets/colour_value.h"
#include "analyser/ui/widgets/event_hook.h"
#include "platform/text/number_format.h"
#include "platform/text/rounding.h"

using platform::MessageKind;
using platform::showMessage;

// Brings the main window up in two stages and takes it down again. The constructor builds and
// connects the controls; FormVNACreate then takes the single-instance lock, reads settings,
// colours, bands, ports and language into V and the controls, and draws the first graph. Order
// matters there, since later steps read what earlier ones put in V. m_created holds back resize
// redraws until that is done, while m_secondCopy and m_closing make the closing work run at most
// once, and not for a refused second copy.
TFormVna::TFormVna(const analyser::ui::AnalyserServices& services)
    : QMainWindow(nullptr),
      V(services.V),
      m_link(services.Link),
      m_port(services.Port),
      m_ports(services.Ports),
      m_clock(services.Clock),
      m_windows(services.Windows),
      m_env(services.Env) {
    setObjectName("FormVna");
    // The controls and menu come first because the connects below take their pointers.
    buildControls();
    buildMenu();
    setMinimumSize(800, 570);
    setMaximumSize(3000, 2000);
    resize(800, 570);

    connect(TimerBoucle, &QTimer::timeout, this, &TFormVna::TimerBoucleTimer);
    connect(BpUneMesure, &QPushButton::clicked, this, &TFormVna::BpUneMesureClick);
    connect(BpMesureBoucle, &QPushButton::clicked, this, &TFormVna::BpMesureBoucleClick);
    connect(EditFrDebut, &QLineEdit::textChanged, this, &TFormVna::EditFrDebutChange);
    connect(EditFrFin, &QLineEdit::textChanged, this, &TFormVna::EditFrFinChange);
    connect(EditEchantillons, &QLineEdit::textChanged, this, &TFormVna::EditEchantillonsChange);
    connect(EditCalageRl, &QLineEdit::textChanged, this, &TFormVna::EditCalageRlChange);
    connect(EditCalageRl, &QLineEdit::editingFinished, this, &TFormVna::EditCalageRlExit);
    connect(BpMesureAuto, &QPushButton::clicked, this, &TFormVna::BpMesureAutoClick);
    connect(EditVelo, &QLineEdit::textChanged, this, &TFormVna::EditVeloChange);
    connect(BpCoefLong, &QPushButton::clicked, this, &TFormVna::BpCoefLongClick);
    connect(BpListeVelo, &QPushButton::clicked, this, &TFormVna::BpListeVeloClick);
    connect(BpCalcule, &QToolButton::clicked, this, &TFormVna::BpCalculeClick);
    connectMarkerControls();
    // The clicked signal comes from the user's clicks, not from setChecked, so code can set these
    // buttons without causing a redraw.
    for (QRadioButton* b : {RbEpais, RBfin}) connect(b, &QRadioButton::clicked, this, &TFormVna::DrawGraph);

    // Every key press in the window reaches FormShortCut first, whichever control has focus.
    qApp->installEventFilter(this);
}

TFormVna::~TFormVna() {
    // qApp is null if the application object has already gone, and then there is no filter left to
    // remove.
    if (qApp) qApp->removeEventFilter(this);
    // The window hides once this part of it is gone: the focus that leaves an edit
    // then must not reach a handler of this class.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void TFormVna::setWindowCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

std::string TFormVna::modeCaptionLine() const { return analyser::mainWindowCaption(V); }

bool TFormVna::FindPreviousInstance() {
    const QString path = m_env.instanceLockPath.isEmpty() ? analyser::ui::defaultInstanceLockPath()
                                                          : m_env.instanceLockPath;
    auto lock = std::make_unique<QLockFile>(path);
    // Never stale by age (a copy may run for days); a lock whose owner process is gone is
    // still taken over, so a crashed copy does not block the next start.
    lock->setStaleLockTime(0);
    // A wait of 0 makes the answer immediate. The lock is kept in a member because a QLockFile
    // releases its file when destroyed; a local one would let the next copy start.
    if (lock->tryLock(0)) {
        m_instanceLock = std::move(lock);
        return false;
    }
    // Only a lock held by another process counts as a running copy. Other errors, such as a folder
    // without write permission, return false, so the program still starts, though without a lock.
    return lock->error() == QLockFile::LockFailedError;
}

static QColor screenColour(const analyser::Variables& v, analyser::ColorItem item) {
    return analyser::ui::colourFromValue(v.Colors[item][analyser::TargetScreen]);
}

void TFormVna::applySwatches() {
    const std::pair<QFrame*, analyser::ColorItem> swatches[] = {
        {ShapeM1, analyser::ColorM1},       {ShapeM2, analyser::ColorM2},
        {ShapeMini, analyser::ColorSwrMini}, {ShapeSwr, analyser::ColorSwr},
        {ShapeZ, analyser::ColorZ},         {ShapeRl, analyser::ColorRL},
        {ShapePhase, analyser::ColorPhase}, {ShapeRs, analyser::ColorRs},
        {ShapeXs, analyser::ColorXs},
    };
    for (const auto& [shape, colourItem] : swatches) {
        // The palette is copied, changed in one role and set back, which keeps the frame's other
        // colours.
        QPalette pal = shape->palette();
        pal.setColor(QPalette::Window, screenColour(V, colourItem));
        shape->setPalette(pal);
    }
}

static QString decimalText(double value, const std::string& decimalChar) {
    // QString::number writes a dot whatever the locale, so the separator is swapped afterwards:
    // 0.66 becomes "0,66" when decimalChar is a comma. Fifteen digits in the 'g' form hide the
    // binary remainder and trailing zeros.
    QString text = QString::number(value, 'g', 15);
    if (!decimalChar.empty()) text.replace('.', QString::fromStdString(decimalChar));
    return text;
}

void TFormVna::FormVNACreate() {
    QApplication::setApplicationName("Divo dizuVOZ");
    setWindowCaption("Divo dizuVOZ");

    if (FindPreviousInstance()) {
        // End right here: this copy must touch no file and show no window.
        showMessage(MessageKind::Error, " Software already in use  !\r Software \" terminated ! \".");
        // closeEvent tests this flag, so closing the refused copy does not write its settings over
        // those of the running one.
        m_secondCopy = true;
        hide();
        return;
    }

    std::string dir = m_env.appDir.empty() ? QDir::currentPath().toStdString() : m_env.appDir;
    // V.AppDir ends in a slash from here on: "/data/app" becomes "/data/app/", and a path that
    // already has one is unchanged.
    if (dir.empty() || dir.back() != '/') dir += '/';
    V.AppDir = dir;
    V.DecimalChar = std::string(1, platform::systemNumberLocale().decimalSeparator);

    // V goes to the reader with its folder and decimal separator already filled in.
    const analyser::StartupSettings s = analyser::readStartupSettings(V);
    MDizuVOZ->setEnabled(false);
    setWindowCaption(modeCaptionLine());
    {
        // The primary screen first: negative positions centre on it.
        std::vector<analyser::ScreenArea> screens;
        QList<QScreen*> all = QGuiApplication::screens();
        if (QScreen* primary = QGuiApplication::primaryScreen()) {
            all.removeAll(primary);
            all.prepend(primary);
        }
        for (const QScreen* screen : all) {
            const QRect r = screen->availableGeometry();   // less the desktop's panels
            screens.push_back({r.x(), r.y(), r.width(), r.height()});
        }
        const analyser::WindowPosition p = analyser::mainWindowPosition(s, width(), height(), screens);
        move(p.left, p.top);
        // The frame's size is known once the window shows: it must not stick out either.
        new analyser::ui::EventHook(this, QEvent::Show, [this, placed = false](QEvent&) mutable {
            // The exchange lets only the first show move the window; when it is hidden and shown
            // again it stays where the user put it.
            if (!std::exchange(placed, true)) analyser::ui::moveOntoScreenOf(*this, pos(), *this);
        });
    }
    Compenserlebugdufirmware->setChecked(s.compensateStepBug);
    EnableFreqExt->setChecked(s.enableFreqExtChecked);
    // A menu's entry in the menu bar is its action, so that is what gets hidden; calling
    // setVisible on a QMenu itself would act on the popup.
    MModuleMultiplicateur->menuAction()->setVisible(s.extenderMenuVisible);
    MPhase->menuAction()->setVisible(s.phaseMenuVisible);
    VNA11->setChecked(V.Vna1Mode);
    if (V.Vna1Mode) {
        EditFrDebut->setText("1");
        EditFrFin->setText("65");
    }
    MTracer50ohms->setChecked(s.trace50ohms);
    MTracerFrequences->setChecked(s.traceVertical);
    if (s.startM1) MPlacerMarqueur1->trigger();  // a click: inverts the mark and runs the handler
    M1m2BandeDef->setChecked(s.m1m2BandsPredef);

    analyser::loadColours(V);
    analyser::LoadBands(V);
    // The swatches copy their colours from V.Colors, so they are painted only after loadColours.
    applySwatches();

    readPortCatalogue();
    m_port.setPortNumber(V.ComNumber);
    createPortWindow();
    // Port number 0 means that no port is set, and the measuring controls are then not enabled
    // here.
    if (V.ComNumber != 0) {
        BpMesureBoucle->setEnabled(true);
        BpUneMesure->setEnabled(true);
        MDizuVOZ->setEnabled(true);
        BpMesureAuto->setEnabled(true);
    }

    captionFromLanguage();
    ApplyMode();

    TraceM1->setChecked(MPlacerMarqueur1->isChecked());
    // Setting the text runs EditVeloChange, which parses it and stores V.Velocity; hence the
    // user's own decimal separator.
    EditVelo->setText(decimalText(0.66, V.DecimalChar));
    // This title and the full-range caption below are set after captionFromLanguage, so they
    // replace whatever the language file gave those two items.
    MDizuVOZ->setTitle("dizuVOZ");
    V.PhaseHalfRange = true;
    N1a180mhz->setText(V.Vna1Mode ? "1 - 65 MHz" : "0.1 - 180 MHz");
    Compenserlebugdufirmware->setVisible(true);

    ValidateSweepInputs();
    V.StepHz = static_cast<float>(m_link.ShowStep(V.FStartHz, V.FEndHz, V.Samples));
    // Both ends are included, so Samples steps give Samples + 1 points. From 1000000 Hz with a
    // step of 58000 Hz, entry 500 is 30000000 Hz. The zero losses give the first drawing defined
    // values before any sweep.
    for (int i = 0; i <= V.Samples; ++i) {
        V.FreqHz[i] = i * static_cast<double>(V.StepHz) + V.FStartHz;
        V.LossDb[i] = 0;
    }
    V.CalibrationRecord = analyser::CalibrationRecord{};
    loadCalibration();

    // The edit takes whole MHz: a limit of 65000000 Hz shows as 65.
    EditFrFin->setText(QString::number(static_cast<long long>(platform::roundHalfEven(V.FMaxHz / 1000000.0L))));

    // The same margins as in FormVNACanResize: a window of 800 by 570 leaves a graph of 670 by
    // 390. They are worked out here too because resizeEvent ignores sizes until m_created is set.
    V.GraphWidth = width() - 130;
    V.GraphHeight = height() - 180;
    DrawGraph();
    oneSweepFocus()->setFocus();
    // Set last: a resize before this point would draw from values of V not yet prepared.
    m_created = true;
}

void TFormVna::captionFromLanguage() {
    for (const auto& caption : analyser::LoadLanguage(V)) {
        const QString name = QString::fromStdString(caption.control);
        const QString text = QString::fromStdString(caption.text);
        // Menus are looked up before widgets because a QMenu is itself a QWidget; in the widget
        // branch it would match no case and keep its old title. Actions are not widgets and come
        // last. A name that matches no object is skipped.
        if (auto* menu = findChild<QMenu*>(name)) {
            menu->setTitle(text);
        } else if (auto* w = findChild<QWidget*>(name)) {
            // QAbstractButton covers push buttons, tool buttons, check boxes and radio buttons in
            // one case.
            if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
            else if (auto* l = qobject_cast<QLabel*>(w)) {
                // A language file is outside input: its texts never render as rich text.
                l->setTextFormat(Qt::PlainText);
                l->setText(text);
            }
            else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
        } else if (auto* a = findChild<QAction*>(name)) {
            a->setText(text);
        }
    }
    // The read-outs are placed once the new texts are in.
    placeReadOuts();
}

// The catalogue numbers the ports by the settings' COM map, known only now.
void TFormVna::readPortCatalogue() { m_ports = platform::PortCatalogue(analyser::readComMap(V)); }

void TFormVna::closeEvent(QCloseEvent* event) {
    if (!m_secondCopy && !m_closing) {
        // Set before the work starts, so a further close event during or after it does not write
        // the settings or end the other windows again.
        m_closing = true;
        FormVNAClose();
        endOtherWindows();
    }
    event->accept();
}

void TFormVna::FormVNAClose() {
    // Not a click on the button, which would do nothing while a dialog has disabled the window.
    stopLoop();
    // The loop has to stop first, or its timer could start a sweep on a closed port.
    m_link.ClosePort();

    analyser::CloseSettings s;
    // x() and y() give the frame's corner, the same point that move() takes at start-up, so a
    // saved position does not drift by the frame's width.
    s.formLeft = x();
    s.formTop = y();
    s.compensateStepBug = Compenserlebugdufirmware->isChecked();
    s.enableFreqExtChecked = EnableFreqExt->isChecked();
    s.trace50ohms = MTracer50ohms->isChecked();
    s.traceVertical = MTracerFrequences->isChecked();
    s.startM1 = MPlacerMarqueur1->isChecked();
    s.m1m2BandsPredef = M1m2BandeDef->isChecked();
    // A failed write has been reported; the window closes anyway, so the user is not
    // kept in a program that cannot be left.
    analyser::writeCloseSettings(V, s);
}

void TFormVna::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_created) FormVNACanResize(width(), height());
}

void TFormVna::FormVNACanResize(int newWidth, int newHeight) {
    // The graph size in V is updated before DrawGraph, so the redraw uses the new size.
    V.GraphWidth = newWidth - 130;
    V.GraphHeight = newHeight - 180;
    DrawGraph();
}
