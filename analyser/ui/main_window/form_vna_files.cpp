// The File menu's data commands: a sweep saved to and loaded from a .dizuVOZ file, and
// exported as CSV. The records, checks and texts are in the core; this wires them to the
// dialogs and the controls.
#include <QLineEdit>

#include "analyser/core/compute_measures.h"
#include "analyser/core/csv_export.h"
#include "analyser/core/graph_switches.h"
#include "analyser/core/number_text.h"
#include "analyser/core/sweep_file.h"
#include "analyser/ui/file_dialogs.h"
#include "analyser/ui/lang_text.h"
#include "analyser/ui/main_window/form_vna.h"

using analyser::LangSlot;
using analyser::ui::FileDialogRequest;
using analyser::ui::langText;

analyser::ui::FileDialogs& TFormVna::fileDialogs() const {
    return m_env.fileDialogs ? *m_env.fileDialogs : analyser::ui::qtFileDialogs();
}

// Nothing on screen changes. An offset edit that holds no number is reported and no
// file is written.
void TFormVna::MSauverVnaClick() {
    const auto path = fileDialogs().saveFile(
        this, {langText(V, LangSlot::SaveVnaTitle), langText(V, LangSlot::SaveVnaFilter), "dizuVOZ", {}});
    if (!path) return;
    m_saveDialogName = *path;

    long double offset = 0;
    const std::string offsetText = EditCalageRl->text().toStdString();
    if (!analyser::readTypedNumber(offsetText, V, offset)) return;
    analyser::saveSweepFile(path->toStdString(),
                            analyser::makeSweepRecord(V, graphControls(), static_cast<float>(offset)));
}

// A file that cannot be read or is refused has been reported and changes nothing.
void TFormVna::MChargerVnaClick() {
    const auto path =
        fileDialogs().openFile(this, {langText(V, LangSlot::OpenVnaTitle), langText(V, LangSlot::OpenVnaFilter), "dizuVOZ",
                                      m_openDialogName});
    if (!path) return;
    m_openDialogName = *path;
    const auto record = analyser::loadSweepFile(path->toStdString());
    if (!record) return;

    analyser::restoreSweepRange(V, *record);
    // The mode's default curves and markers first; the file's own choices replace them.
    if (record->TransmissionMode != 0) MTransmissionClick();
    else MAntenneClick();
    const analyser::SweepEditTexts edits = analyser::sweepEditTexts(*record, analyser::numberLocaleFor(V));
    EditFrDebut->setText(QString::fromStdString(edits.EditFrDebut));
    EditFrFin->setText(QString::fromStdString(edits.EditFrFin));
    EditEchantillons->setText(QString::fromStdString(edits.EditEchantillons));
    V.StepHz = static_cast<float>(m_link.ShowStep(V.FStartHz, V.FEndHz, V.Samples));
    analyser::restoreSweepPoints(V, *record);

    analyser::GraphControls switches = graphControls();
    analyser::restoreSweepSwitches(*record, switches);
    showGraphControls(switches);
    EditCalageRl->setText(QString::fromStdString(edits.EditCalageRl));   // its handler applies it

    setWindowCaption(analyser::loadedSweepCaption(V.ModeCaption, path->toStdString()));
    V.RecalcCal = true;
    analyser::ComputeMeasures(V);
    DrawGraph();
}

void TFormVna::MSauverCSVClick() {
    const auto path = fileDialogs().saveFile(
        this, {langText(V, LangSlot::SaveCsvTitle), langText(V, LangSlot::SaveCsvFilter), "CSV", m_saveDialogName});
    if (!path) return;
    m_saveDialogName = *path;
    analyser::saveSweepCsv(path->toStdString(), V);
}
