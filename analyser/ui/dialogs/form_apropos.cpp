/*
 * Builds a fixed-size window of labels once in the constructor, refreshes its texts at each
 * showing, and opens the web address when its label is clicked. On a showing, showEvent first lets
 * the base class act, then centres the window and calls FormShow. The address is a plain label, so
 * its clicks arrive through eventFilter, which passes them to LabelhttpClick. OK only hides the
 * window, so the same instance can be shown again.
 */
#include "analyser/ui/dialogs/form_apropos.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "analyser/core/variables.h"
#include "analyser/ui/lang_text.h"
#include "analyser/ui/widgets/picture.h"
#include "analyser/ui/widgets/placed_widget.h"

using analyser::LangSlot;
using analyser::ui::langText;
using analyser::ui::placed;

TFormApropos::TFormApropos(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V), m_openUrl(context.Env.openUrl) {
    setObjectName("FormApropos");
    // CustomizeWindowHint drops the default title bar hints; with WindowTitleHint alone no close
    // button is asked for, and OK is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(362, 267);
    auto* panel = placed<QFrame>(this, "Panel1", 8, 8, 346, 210);
    // A lowered outer and a raised inner bevel, one pixel each: a sunken box draws both.
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    ProgramIcon = placed<QLabel>(panel, "ProgramIcon", 10, 10, 117, 66);
    ProgramIcon->setPixmap(analyser::ui::windowPicture("about.jpg"));
    ProgramIcon->setScaledContents(true);
    LabelNom = placed<QLabel>(panel, "LabelNom", 136, 14, 200, 36);
    LabelNom->setWordWrap(true);
    LabelVersion = placed<QLabel>(panel, "LabelVersion", 136, 54, 200, 18);
    Label01 = placed<QLabel>(panel, "Label01", 10, 86, 326, 18);
    Label01->setText("Free program: use it and pass it on freely.");
    Label02 = placed<QLabel>(panel, "Label02", 10, 110, 326, 34);
    Label02->setWordWrap(true);
    Label02->setText("Instrument link, measurements and graphs for the dizuVOZ vector network analyser.");
    Label03 = placed<QLabel>(panel, "Label03", 10, 148, 326, 34);
    Label03->setWordWrap(true);
    Label03->setText("Thanks to the radio amateurs who measured, tested and translated.");
    Labelhttp = placed<QLabel>(panel, "Labelhttp", 10, 186, 326, 18);
    Labelhttp->setText(kWebAddress);
    QFont link = Labelhttp->font();
    link.setUnderline(true);
    Labelhttp->setFont(link);
    QPalette blue = Labelhttp->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Labelhttp->setPalette(blue);
    Labelhttp->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, and plain text makes no link of the address, so mouse releases
    // are watched here.
    Labelhttp->installEventFilter(this);
    for (QLabel* label : {LabelNom, LabelVersion, Label01, Label02, Label03, Labelhttp})
        label->setTextFormat(Qt::PlainText);
    BpOk = placed<QPushButton>(this, "BpOk", 138, 228, 86, 30);
    BpOk->setDefault(true);
    connect(BpOk, &QPushButton::clicked, this, &TFormApropos::BpOkClick);
}

// Centred on the screen rather than on the main window.
void TFormApropos::showEvent(QShowEvent* event) {
    ModelessDialog::showEvent(event);
    // The window system sends such events too, for example on restoring a minimised window; the
    // place the user gave it is then kept.
    if (event->spontaneous()) return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // In an area of 1920 x 1040 at 0,0 the centres are (959, 519) and (180, 133), so the
        // window goes to (779, 386).
        move(area.center() - rect().center());
    }
    FormShow();
}

void TFormApropos::FormShow() {
    setWindowTitle("Divo dizuVOZ");
    LabelNom->setText("Graphic interface for the DizuVOZ");
    LabelVersion->setText("Version :  2009.12.07");
    BpOk->setText(langText(V, LangSlot::Ok));
}

bool TFormApropos::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Labelhttp && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        LabelhttpClick();
    // The click is not swallowed: the base class still decides what becomes of the event.
    return ModelessDialog::eventFilter(watched, event);
}

// A browser that cannot be started changes nothing and shows nothing.
void TFormApropos::LabelhttpClick() {
    const QUrl address(QString(kWebAddress) + "/");
    // Calling an empty std::function would throw, so the desktop's own opener serves when the
    // context gives none.
    if (m_openUrl) m_openUrl(address);
    else QDesktopServices::openUrl(address);
}

void TFormApropos::BpOkClick() { hide(); }
