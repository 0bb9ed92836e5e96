/*
 * Lets the user choose the analyser's serial port, by hand or through a search that probes the
 * listed ports, and asks what to do when the configured port is missing. Each showing closes an
 * open link and rebuilds m_list; the rows of the list widget and the names and entries of m_list
 * share one index, where row 0 means no port. OK puts the choice into V, sets up and opens the
 * port, tells the main window and then writes the settings. The missing-port question runs apart
 * from this, driven by TimerComMsg, which the constructor or startPresencePrompt starts.
 */
#include "analyser/ui/dialogs/form_sel_com.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "analyser/core/settings_file.h"
#include "analyser/core/variables.h"
#include "analyser/ui/lang_text.h"
#include "platform/dialogs/message_hook.h"
#include "platform/serial/serial_port.h"

using analyser::LangSlot;
using analyser::ui::langText;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageKind;
using platform::showMessage;

namespace {

// Limits for the minimum width that FillPortList gives the list.
constexpr int kNarrowestList = 150, kWidestList = 720;   // pixels

}  // namespace

TFormSelCOM::TFormSelCOM(const analyser::ui::AnalyserContext& context)
    : ModelessDialog(context.Main), V(context.V), m_link(context.Link), m_port(context.Port), m_ports(context.Ports) {
    setObjectName("FormSelCOM");
    // Fixed border, no border icons: the window closes through OK or Cancel only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    GroupBoxCP = new QGroupBox(this);
    GroupBoxCP->setObjectName("GroupBoxCP");
    ListBoxCOM = new QListWidget(GroupBoxCP);
    ListBoxCOM->setObjectName("ListBoxCOM");
    BPRecherche = new QPushButton(GroupBoxCP);
    BPRecherche->setObjectName("BPRecherche");
    BPRecherche->setEnabled(false);
    LabelResultat = new QLabel("...", GroupBoxCP);
    LabelResultat->setObjectName("LabelResultat");
    LabelResultat->setTextFormat(Qt::PlainText);
    LabelFiltrage = new QLabel(GroupBoxCP);
    LabelFiltrage->setObjectName("LabelFiltrage");
    LabelFiltrage->setTextFormat(Qt::PlainText);
    USB = new QRadioButton("USB", GroupBoxCP);
    USB->setObjectName("USB");
    // Checked before the toggled signals are connected below, so building the window does not fill
    // the list; the first filling comes with FormShow.
    USB->setChecked(true);
    SERIE = new QRadioButton("Hardware", GroupBoxCP);
    SERIE->setObjectName("SERIE");
    BT = new QRadioButton("Bluetooth", GroupBoxCP);
    BT->setObjectName("BT");
    All = new QRadioButton("All !", GroupBoxCP);
    All->setObjectName("All");
    BpOk = new QPushButton(this);
    BpOk->setObjectName("BpOk");
    BpOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BpOk->setDefault(true);   // Enter from the list chooses the port, once OK is enabled
    BpCancel = new QPushButton(this);
    BpCancel->setObjectName("BpCancel");
    BpCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    TimerComMsg = new QTimer(this);
    TimerComMsg->setObjectName("TimerComMsg");
    TimerComMsg->setInterval(1000);

    auto* side = new QVBoxLayout;
    side->addWidget(BPRecherche);
    side->addWidget(LabelResultat);
    side->addStretch();
    side->addWidget(LabelFiltrage);
    for (QRadioButton* r : {USB, SERIE, BT, All}) side->addWidget(r);
    auto* group = new QHBoxLayout(GroupBoxCP);
    group->addWidget(ListBoxCOM, 1);
    group->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BpOk);
    buttons->addWidget(BpCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxCP);
    layout->addLayout(buttons);
    // Grows with its captions (a found port's name, the other language), never below the
    // window's own size.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setMinimumSize(291, 222);
    ListBoxCOM->setMinimumWidth(kNarrowestList);
    ListBoxCOM->setTextElideMode(Qt::ElideNone);

    // The list reacts to the user's choice only: a click on any item, the selected one too
    // (the port preselected at showing), and a move to another row by keyboard or mouse.
    // The window's own selections go through selectItem.
    connect(ListBoxCOM, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no row is current, so there is no choice to react to.
        if (row >= 0) ListBoxCOMClick();
    });
    // A click that also changes the row runs the handler twice. That does no harm, as it works out
    // everything afresh from the current row.
    connect(ListBoxCOM, &QListWidget::itemClicked, this, &TFormSelCOM::ListBoxCOMClick);
    for (QRadioButton* r : {USB, SERIE, BT, All})
        connect(r, &QRadioButton::toggled, this, [this](bool checked) {
            // Changing the filter toggles two buttons, one off and one on; reacting to the checked
            // one gives a single refill.
            if (checked) Filtrage();
        });
    connect(BPRecherche, &QPushButton::clicked, this, &TFormSelCOM::BpRechercheClick);
    connect(BpOk, &QPushButton::clicked, this, &TFormSelCOM::BpOkClick);
    connect(BpCancel, &QPushButton::clicked, this, &TFormSelCOM::BpCancelClick);
    connect(TimerComMsg, &QTimer::timeout, this, &TFormSelCOM::TimerComMsgTimer);
    // Stays last: FormCreate may start TimerComMsg, which has to exist and be connected by then.
    FormCreate();
}

void TFormSelCOM::FormCreate() {
    V.ComSelected = false;
    // Number 0 stands for no configured port, so there is nothing to look for and no question to
    // ask.
    if (V.ComNumber == 0) return;
    V.ComSelected = portPresent();
    // The question comes from the timer's first tick, a second later, so no message holds up the
    // constructor.
    if (!V.ComSelected) TimerComMsg->start();
}

bool TFormSelCOM::portPresent() { return analyser::portPresent(m_ports, V.ComNumber); }

// Starting a QTimer that already runs restarts its interval, so a repeated call postpones the
// question and does not add a second one.
void TFormSelCOM::startPresencePrompt() { TimerComMsg->start(); }

void TFormSelCOM::stopPresencePrompt() { TimerComMsg->stop(); }

void TFormSelCOM::aboutToShow() { FormShow(); }

void TFormSelCOM::FormShow() {
    BpOk->setText(langText(V, LangSlot::Ok));
    BpCancel->setText(langText(V, LangSlot::Cancel));
    BPRecherche->setText(langText(V, LangSlot::PortSearch));
    LabelFiltrage->setText(langText(V, LangSlot::PortFiltering) + " :");
    BPRecherche->setEnabled(false);
    // The configured port is only preselected, through selectItem, which does not touch this
    // button. OK becomes available with a click, a move to another row or a successful search.
    BpOk->setEnabled(false);
    if (V.ComOpen) m_link.ClosePort();   // never open while the window is shown
    GroupBoxCP->setTitle(" " + langText(V, LangSlot::PortGroup) + "( USB )");
    // Comes after the search button is disabled above, because it enables that button again once
    // the list is filled.
    FillPortList();
}

analyser::PortFilter TFormSelCOM::checkedFilter() const {
    if (SERIE->isChecked()) return analyser::PortFilter::Serie;
    if (BT->isChecked()) return analyser::PortFilter::Bt;
    if (All->isChecked()) return analyser::PortFilter::All;
    return analyser::PortFilter::Usb;
}

void TFormSelCOM::selectItem(int index) {
    // With the list's signals blocked, LabelResultat and BpOk keep their state, and a caller that
    // wants them changed does so itself.
    const QSignalBlocker quiet(ListBoxCOM);
    ListBoxCOM->setCurrentRow(index);
}

void TFormSelCOM::FillPortList() {
    m_ports.rescan();
    // Every handler looks up m_list by widget row, so the widget is refilled straight after this.
    // With the old rows left standing, a row would name a different port.
    m_list = analyser::buildPortList(m_ports.entries(), checkedFilter(), V.ComNumber);
    {
        const QSignalBlocker quiet(ListBoxCOM);
        ListBoxCOM->clear();
        for (const std::string& item : m_list.listTexts) ListBoxCOM->addItem(QString::fromStdString(item));
    }
    // As wide as the longest device path, /dev/serial/by-id ones included; one longer
    // than the widest list scrolls sideways, never cut short.
    const int needed = ListBoxCOM->sizeHintForColumn(0) + 2 * ListBoxCOM->frameWidth() +
                       ListBoxCOM->verticalScrollBar()->sizeHint().width();
    // For example, a widest row of 300 pixels, a frame of 1 and a scroll bar of 17 need 319, which
    // is used as it is. A need of 90 is raised to 150, and one of 900 is held at 720.
    ListBoxCOM->setMinimumWidth(std::clamp(needed, kNarrowestList, kWidestList));
    BPRecherche->setEnabled(true);
    if (V.ComNumber != 0) {
        selectItem(m_list.selected);
        LabelResultat->setText(QString::fromStdString(m_list.names[m_list.selected]));
    }
}

void TFormSelCOM::ListBoxCOMClick() {
    const int row = ListBoxCOM->currentRow();
    // PortCount() is one less than the number of names, so the upper bound is inclusive: with
    // three names, rows 0 to 2 pass. Row -1 gives an empty name, which turns OK off.
    const std::string name = row >= 0 && row <= PortCount() ? m_list.names[row] : std::string();
    LabelResultat->setText(QString::fromStdString(name));
    BpOk->setEnabled(!name.empty());
}

void TFormSelCOM::Filtrage() { FillPortList(); }

void TFormSelCOM::BpRechercheClick() {
    ListBoxCOM->setEnabled(false);
    selectItem(0);
    BpOk->setEnabled(false);
    BpCancel->setEnabled(false);
    BPRecherche->setText(langText(V, LangSlot::PortSearching));
    BPRecherche->setEnabled(false);
    // Draws the disabled controls and the searching caption at once; an ordinary update would wait
    // for the event loop, which the search holds up.
    repaint();

    // Zero can mean "nothing found" because row 0 is not a port and the loop starts at 1. The loop
    // does not stop at a hit, so the last one counts: with answers at rows 2 and 4, found ends as
    // 4.
    int found = 0;
    for (int i = 1; i <= PortCount(); ++i) {
        selectItem(i);
        ListBoxCOM->repaint();   // the search blocks the window: show the port being probed
        if (analyser::ProbePort(m_link, m_port, V, m_ports, m_list.names[i])) found = i;
    }

    if (found == 0) {
        LabelResultat->setText(langText(V, LangSlot::PortNoInstrument));
        BPRecherche->setText(langText(V, LangSlot::PortSearch));
    } else {
        LabelResultat->setText(QString::fromStdString(" DizuVOZ = " + m_list.names[found]));
        selectItem(found);
        // Needed because selectItem does not run ListBoxCOMClick. After a search without result OK
        // stays off until the user picks a row.
        BpOk->setEnabled(true);
        BPRecherche->setText(langText(V, LangSlot::PortSearch) + " = " + QString::fromStdString(m_list.names[found]));
    }
    BpCancel->setEnabled(true);
    BPRecherche->setEnabled(true);
    ListBoxCOM->setEnabled(true);
}

void TFormSelCOM::BpOkClick() {
    // Nothing chosen (a filter change emptied the choice), or a name that is no port
    // number: nothing changes.
    const int row = ListBoxCOM->currentRow();
    if (row < 0 || row > PortCount()) return;
    const int number = row == 0 ? 0 : analyser::comNumberOfPortName(m_list.names[row]);
    // A result of 0 is valid for row 0 only, where it is the deliberate choice of no port.
    if (row != 0 && number == 0) return;

    V.ComNumber = static_cast<uint8_t>(number);
    // Caught here because Qt does not support exceptions that leave a slot. After the message the
    // rest of the choice is still carried out.
    try {
        m_port.setPortNumber(number);
    } catch (const platform::SerialError& e) {
        showMessage(MessageKind::Error, e.what());
    }
    // The choice ends any question about the port configured before.
    TimerComMsg->stop();
    if (number == 0) {
        V.ComSelected = false;
        V.HardwareText.clear();
    } else {
        V.ComSelected = true;
        V.HardwareText = "( COM" + std::to_string(number) + " :  Hardware )";
        // Done before writeComMap below, which takes its map from the same catalogue.
        m_ports.remember(m_list.entries[row]);
        m_link.OpenPort();
    }
    // Called when V and the link already hold the new state, and before the settings are written,
    // so a failed write cannot keep the main window from following the choice.
    m_main.applyPortChoice();

    // A failed write has been reported; the choice is in force and the window stays open.
    if (!analyser::writeComPortSetting(V)) return;
    // Choosing no port hands no entry to the catalogue, so only the port setting is written then.
    if (number != 0 && !analyser::writeComMap(V, m_ports.comMap())) return;
    hide();
}

void TFormSelCOM::BpCancelClick() { hide(); }

void TFormSelCOM::TimerComMsgTimer() {
    // The timer repeats, and a tick while the message waits for its answer could bring up a second
    // question.
    TimerComMsg->stop();
    const MessageAnswer answer = showMessage(
        MessageKind::Error, "COM" + std::to_string(V.ComNumber) + " : " + V.LangText[LangSlot::PortNoInstrument].str(),
        MessageButtons::RetryIgnore);
    if (answer == MessageAnswer::Retry) {
        V.ComSelected = portPresent();
        // Still missing, so the next question follows one interval later. The cycle ends when a
        // retry finds the port, the user ignores the question or chooses a port with OK, or
        // stopPresencePrompt is called.
        if (!V.ComSelected) TimerComMsg->start();
    } else if (answer == MessageAnswer::Ignore) {
        V.HardwareText.clear();   // measuring stays refused until a port is chosen
    }
}
