// Launchers of the DDS trim, the signal generator and the About window.
#include <QAction>
#include <array>

#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_apropos.h"
#include "analyser/ui/dialogs/form_dds.h"
#include "analyser/ui/dialogs/form_gene.h"
#include "analyser/ui/main_window/form_vna.h"

void TFormVna::MCalibrerDDSClick() { m_windows.get<TFormDDS>().launch(); }

// The menu has just checked the generator's item: the mark goes back to the measuring
// mode, which the generator does not change.
void TFormVna::MGenerateurClick() {
    const std::array<QAction*, 4> modes = {MAntenne, MPerte, MLongueur, MTransmission};
    modes.at(V.ModeIndex)->setChecked(true);
    m_windows.get<TFormGene>().launch();
}

void TFormVna::returnToAntennaMode() { MAntenne->trigger(); }

// Continuous sweeping has stopped before (the menu table).
void TFormVna::MAproposClick() { m_windows.get<TFormApropos>().show(); }
