// The language and colour launchers of the main menu, and the main window's side of a
// change of language.
#include <QAction>
#include <QLabel>

#include "analyser/core/language.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_couleurs.h"
#include "analyser/ui/dialogs/form_langue.h"
#include "analyser/ui/main_window/form_vna.h"

void TFormVna::ChangeCouleursClick() { m_windows.get<TFormCouleurs>().show(); }

void TFormVna::MLanguageClick() { m_windows.get<TFormLangue>().show(); }

// A new language renames the mode in place: applying the mode again would clear the
// measured curves and move the markers.
void TFormVna::applyCaptions() {
    captionFromLanguage();
    QAction* const modeItems[] = {MAntenne, MPerte, MLongueur, MTransmission};
    const int mode = V.ModeIndex < 4 ? V.ModeIndex : 0;
    V.ModeName = V.LangText[analyser::modeNameSlot(mode)].str();
    V.ModeCaption = modeItems[mode]->text().toStdString();
    LabelMode->setText(QString::fromStdString(V.ModeName));
    setWindowCaption(modeCaptionLine());
    DrawGraph();
}
