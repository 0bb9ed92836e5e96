// Launchers of the DDS trim, the signal generator and the About window.
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_apropos.h"
#include "analyser/ui/dialogs/form_dds.h"
#include "analyser/ui/dialogs/form_gene.h"
#include "analyser/ui/main_window/form_vna.h"

void TFormVna::MCalibrerDDSClick() { m_windows.get<TFormDDS>().launch(); }

void TFormVna::MGenerateurClick() { m_windows.get<TFormGene>().launch(); }

void TFormVna::returnToAntennaMode() { MAntenne->trigger(); }

// Continuous sweeping has stopped before (the menu table).
void TFormVna::MAproposClick() { m_windows.get<TFormApropos>().show(); }
