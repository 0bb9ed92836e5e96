// Menu handlers whose windows, files and bands are built elsewhere. Each one moves to
// the file of its own job when that job is built; the menu table needs no change.
#include "analyser/ui/main_window/form_vna.h"

void TFormVna::MSauverBmpClick() {}
void TFormVna::MSauverPNGClick() {}
void TFormVna::MImprimerClick() {}
