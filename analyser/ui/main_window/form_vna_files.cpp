// The File menu's data commands: a sweep saved to and loaded from a .dizuVOZ file, and
// exported as CSV. The records, checks and texts are in the core; this wires them to the
// dialogs and the controls.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "analyser/core/compute_measures.h"
#include "analyser/core/csv_export.h"
#include "analyser/core/number_text.h"
#include "analyser/core/sweep_file.h"
#include "analyser/render/draw_graph.h"
#include "analyser/ui/file_dialogs.h"
#include "analyser/ui/lang_text.h"
#include "analyser/ui/main_window/form_vna.h"

using analyser::LangSlot;
using analyser::ui::FileDialogRequest;
using analyser::ui::langText;

namespace {

// A data file keeps the curves, markers and scale the graph shows.
analyser::SweepDisplay displayOf(const analyser::GraphControls& c, float rlOffsetDb) {
    analyser::SweepDisplay display;
    display.TraceM1 = c.TraceM1;
    display.TraceM2 = c.TraceM2;
    display.TraceSWR = c.TraceSWR;
    display.TraceZ = c.TraceZ;
    display.TraceRL = c.TraceRL;
    display.TracePhase = c.TracePhase;
    display.TraceRs = c.TraceRs;
    display.TraceXS = c.TraceXS;
    display.Echelle30 = c.Echelle30;
    display.RlOffsetDb = rlOffsetDb;
    return display;
}

}  // namespace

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
    const analyser::SweepDisplay display = displayOf(graphControls(), static_cast<float>(offset));
    analyser::saveSweepFile(path->toStdString(), analyser::makeSweepRecord(V, display));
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

    TraceM1->setChecked(record->Marker1 != analyser::SweepRecord::kMarkerOff);
    TraceM2->setChecked(record->Marker2 != analyser::SweepRecord::kMarkerOff);
    TraceSWR->setChecked(record->TraceSWR != 0);
    TraceZ->setChecked(record->TraceZ != 0);
    TraceRL->setChecked(record->TraceRL != 0);
    TracePhase->setChecked(record->TracePhase != 0);
    TraceRs->setChecked(record->TraceRs != 0);
    TraceXS->setChecked(record->TraceXS != 0);
    Echelle30->setChecked(record->Echelle30 != 0);
    Echelle60->setChecked(record->Echelle30 == 0);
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
