#pragma once
// TFormSelCOM: the serial-port window. It lists the ports of the catalogue under a kind
// filter, can search them for the instrument, and makes the chosen port the analyser's
// (ComNumber, the "ComPort" setting and the COM map). It also keeps watch over the
// configured port: at start-up, and after a failed sweep of continuous sweeping, it asks
// every second to retry or to ignore until the port is back.
#include <string>

#include "analyser/core/port_search.h"
#include "analyser/ui/analyser_context.h"
#include "analyser/ui/dialogs/modeless_dialog.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

class TFormSelCOM : public analyser::ui::ModelessDialog {
    Q_OBJECT
public:
    // Runs FormCreate: the presence check of the configured port.
    explicit TFormSelCOM(const analyser::ui::AnalyserContext& context);

    void FormCreate();
    void FormShow();
    void FillPortList();
    void ListBoxCOMClick();
    void Filtrage();
    void BpRechercheClick();
    void BpOkClick();
    void BpCancelClick();
    void TimerComMsgTimer();

    // The configured port is listed now (the catalogue is scanned afresh).
    bool portPresent();
    // After a failed loop sweep: the prompt starts, one question per tick.
    void startPresencePrompt();
    // The program ends: no question comes any more.
    void stopPresencePrompt();

    // The list as it stands: entry 0 "None !", entries 1..PortCount the listed ports.
    const analyser::PortList& portList() const { return m_list; }
    int PortCount() const { return static_cast<int>(m_list.names.size()) - 1; }

    QGroupBox* GroupBoxCP = nullptr;
    QListWidget* ListBoxCOM = nullptr;
    QPushButton* BPRecherche = nullptr;
    QLabel* LabelResultat = nullptr;
    QLabel* LabelFiltrage = nullptr;
    QRadioButton* USB = nullptr;
    QRadioButton* SERIE = nullptr;
    QRadioButton* BT = nullptr;
    QRadioButton* All = nullptr;
    QPushButton* BpOk = nullptr;
    QPushButton* BpCancel = nullptr;
    QTimer* TimerComMsg = nullptr;

protected:
    void aboutToShow() override;

private:
    analyser::PortFilter checkedFilter() const;
    void selectItem(int index);   // without running ListBoxCOMClick

    analyser::Variables& V;
    analyser::InstrumentLink& m_link;
    analyser::InstrumentPort& m_port;
    platform::PortCatalogue& m_ports;
    analyser::PortList m_list;
};
