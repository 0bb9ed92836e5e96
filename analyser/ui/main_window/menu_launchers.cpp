// Menu handlers whose windows, files and bands are built elsewhere. Each one moves to
// the file of its own job when that job is built; the menu table needs no change.
#include "analyser/ui/main_window/form_vna.h"

void TFormVna::MSauverBmpClick() {}
void TFormVna::MSauverPNGClick() {}
void TFormVna::MImprimerClick() {}

void TFormVna::N160a10mClick() {}
void TFormVna::N1a180mhzClick() {}
void TFormVna::N160mClick() {}
void TFormVna::N80mClick() {}
void TFormVna::N60mClick() {}
void TFormVna::N40mClick() {}
void TFormVna::N30mClick() {}
void TFormVna::N20mClick() {}
void TFormVna::N17mClick() {}
void TFormVna::N15mClick() {}
void TFormVna::N12mClick() {}
void TFormVna::N10mClick() {}
void TFormVna::N6mClick() {}
void TFormVna::N4mClick() {}
void TFormVna::N2mClick() {}
void TFormVna::N70cmClick() {}
void TFormVna::N23cmClick() {}
void TFormVna::N13cmClick() {}
void TFormVna::Perso11Click() {}
void TFormVna::Perso21Click() {}
void TFormVna::Perso31Click() {}
void TFormVna::rebuildBandMenu() {}

void TFormVna::MultiplicateurNonClick() {}
void TFormVna::Multiplicateurx4Click() {}
void TFormVna::Multiplicateurx8Click() {}
void TFormVna::Multiplicateurx16Click() {}
void TFormVna::VNA11Click() {}

void TFormVna::MPortSerieClick() {}
void TFormVna::MBandespredefinisSClick() {}
