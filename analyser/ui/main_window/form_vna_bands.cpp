// The Bands menu, the frequency extender menu, the VNA1 variant and the bands dialog's
// launcher.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <array>

#include "analyser/core/bands.h"
#include "analyser/core/number_text.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_bandes.h"
#include "analyser/ui/main_window/form_vna.h"

// Menu picks become text in the two range edits, and the band and span items then start one sweep,
// unless the loop timer is running. V.Multiplier decides which items may act: the handlers test it
// at the click and rebuildBandMenu applies it to the items' enabled state. Picking an extender
// setting changes that multiplier, refills the edits and caption and rebuilds the menu, but starts
// no sweep. V.BandIndex keeps the chosen row, with 0 for the two wide spans.
void TFormVna::sweepUnlessLooping() {
    if (!TimerBoucle->isActive()) BpUneMesureClick();
}

// Sets the band's range, asks for its default markers after the sweep, and sweeps.
void TFormVna::bandItemClick(int row) {
    // A refused row returns before anything is written, so the range, band index and marker flag
    // keep their earlier values.
    if (!analyser::bandAllowed(row, V.Multiplier)) return;
    V.BandIndex = static_cast<uint8_t>(row);
    EditFrDebut->setText(QString::fromStdString(V.BandTable[analyser::BandStart][row]));
    EditFrFin->setText(QString::fromStdString(V.BandTable[analyser::BandStop][row]));
    V.MarkersPlaced = false;
    sweepUnlessLooping();
}

// The row given here indexes V.BandTable and, less one, the item's place in rebuildBandMenu's
// array: N160m is row 1 and items[0]. A new band has to take the same row in both.
void TFormVna::N160mClick() { bandItemClick(1); }
void TFormVna::N80mClick() { bandItemClick(2); }
void TFormVna::N60mClick() { bandItemClick(3); }
void TFormVna::N40mClick() { bandItemClick(4); }
void TFormVna::N30mClick() { bandItemClick(5); }
void TFormVna::N20mClick() { bandItemClick(6); }
void TFormVna::N17mClick() { bandItemClick(7); }
void TFormVna::N15mClick() { bandItemClick(8); }
void TFormVna::N12mClick() { bandItemClick(9); }
void TFormVna::N10mClick() { bandItemClick(10); }
void TFormVna::N6mClick() { bandItemClick(11); }
void TFormVna::N4mClick() { bandItemClick(12); }
void TFormVna::N2mClick() { bandItemClick(13); }
void TFormVna::N70cmClick() { bandItemClick(14); }
void TFormVna::N23cmClick() { bandItemClick(15); }
void TFormVna::N13cmClick() { bandItemClick(16); }
void TFormVna::Perso11Click() { bandItemClick(17); }
void TFormVna::Perso21Click() { bandItemClick(18); }
void TFormVna::Perso31Click() { bandItemClick(19); }

void TFormVna::N160a10mClick() {
    if (!analyser::span160To10Allowed(V.Multiplier)) return;
    EditFrFin->setText("30");
    EditFrDebut->setText("1");
    // Band rows start at 1, so 0 marks a span that is no single band. V.MarkersPlaced is left
    // alone here, unlike in bandItemClick.
    V.BandIndex = 0;
    sweepUnlessLooping();
}

void TFormVna::N1a180mhzClick() {
    EditFrFin->setText(QString::fromStdString(analyser::fullRangeEndText(V)));
    EditFrDebut->setText(QString::fromStdString(analyser::fullRangeStartText(V)));
    V.BandIndex = 0;
    sweepUnlessLooping();
}

void TFormVna::rebuildBandMenu() {
    const std::array<QAction*, analyser::kLastBandRow> items = {
        N160m, N80m, N60m, N40m, N30m, N20m, N17m, N15m, N12m, N10m,
        N6m,   N4m,  N2m,  N70cm, N23cm, N13cm, Perso11, Perso21, Perso31};
    for (int row = analyser::kFirstBandRow; row <= analyser::kLastBandRow; ++row)
        items[row - 1]->setEnabled(analyser::bandItemEnabled(row, V.Multiplier));
    N160a10m->setEnabled(analyser::span160To10Allowed(V.Multiplier));
}

void TFormVna::extenderItemClick(QAction* item, int multiplier) {
    // Sets the mark outright, so a second click on the current item cannot leave it cleared.
    item->setChecked(true);
    // Stored before the calls below: modeCaptionLine builds its text from V and rebuildBandMenu
    // tests the new multiplier.
    V.Multiplier = static_cast<uint8_t>(multiplier);
    const analyser::ExtenderSetting& setting = analyser::extenderSetting(multiplier);
    EditFrDebut->setText(setting.startText);
    EditFrFin->setText(setting.endText);
    V.HardwareText = setting.hardwareText;
    setWindowCaption(modeCaptionLine());
    N1a180mhz->setText(setting.fullRangeCaption);
    rebuildBandMenu();
}

void TFormVna::MultiplicateurNonClick() { extenderItemClick(MultiplicateurNon, 1); }
void TFormVna::Multiplicateurx4Click() { extenderItemClick(Multiplicateurx4, 4); }
void TFormVna::Multiplicateurx8Click() { extenderItemClick(Multiplicateurx8, 8); }
void TFormVna::Multiplicateurx16Click() { extenderItemClick(Multiplicateurx16, 16); }

// Leaving the variant brings back the highest frequency the settings gave at start-up.
void TFormVna::VNA11Click() {
    V.Vna1Mode = VNA11->isChecked();
    // The limits change before the edits, because setText runs the edits' change handlers at once.
    // In the variant 65000000 / 1000000 gives the end text 65.
    V.FMinHz = V.Vna1Mode ? 1000000 : 100000;
    V.FMaxHz = V.Vna1Mode ? 65000000 : V.SettingsMaxHz;
    EditFrDebut->setText("1");
    EditFrFin->setText(QString::number(V.FMaxHz / 1000000));
}

void TFormVna::MBandespredefinisSClick() { m_windows.get<TFormBandes>().show(); }
