// The File menu's picture commands: the graph saved as a BMP or PNG file, and printed.
// Both render a fixed-size graph for their target; the screen keeps its own picture.
#include <QAction>
#include <QInputDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "analyser/core/data_file_io.h"
#include "analyser/render/graph_image.h"
#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_selectprn.h"
#include "analyser/ui/file_dialogs.h"
#include "analyser/ui/graph_printer.h"
#include "analyser/ui/lang_text.h"
#include "analyser/ui/main_window/form_vna.h"
#include "platform/dialogs/message_hook.h"
#include "platform/image/indexed_image_writers.h"

using analyser::LangSlot;
using analyser::ui::langText;

namespace {

// Holds a target flag for one pass. A flag left set would make every later redraw
// render for the printer, so it drops however the pass ends.
class FlagForOnePass {
public:
    explicit FlagForOnePass(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagForOnePass() { m_flag = false; }
    FlagForOnePass(const FlagForOnePass&) = delete;
    FlagForOnePass& operator=(const FlagForOnePass&) = delete;

private:
    bool& m_flag;
};

void reportError(const std::string& message) { platform::showMessage(platform::MessageKind::Error, message); }

}  // namespace

void TFormVna::MSauverBmpClick() { saveGraphImage(false); }

void TFormVna::MSauverPNGClick() { saveGraphImage(true); }

// The file's format follows the command, not the extension of the chosen name.
void TFormVna::saveGraphImage(bool png) {
    const analyser::ui::FileDialogRequest request{langText(V, png ? LangSlot::SavePngTitle : LangSlot::SaveBmpTitle),
                                                  langText(V, png ? LangSlot::SavePngFilter : LangSlot::SaveBmpFilter),
                                                  png ? "Png" : "Bmp", {}};
    const auto path = fileDialogs().saveFile(this, request);
    if (!path) return;
    const std::string file = path->toStdString();
    V.GraphTitle = analyser::imageGraphTitle(V.ModeName, V.AppDir, file);
    const QImage image = analyser::renderGraphImage(V, graphControls());
    const std::vector<uint8_t> content =
        png ? platform::image::encodePng8(image) : platform::image::encodeBmp8(image);
    if (content.empty()) {
        reportError("Cannot create file \"" + file + "\". Out of memory");
        return;
    }
    analyser::writeFileAtomically(file, content);
}

void TFormVna::MImprimerClick() { m_windows.get<TFormSelectPRN>().show(); }

void TFormVna::setPrintAvailable(bool available) { MImprimer->setEnabled(available); }

void TFormVna::updatePrintAvailability() { setPrintAvailable(!QPrinterInfo::availablePrinterNames().isEmpty()); }

void TFormVna::printGraph(const QString& printerName) {
    FlagForOnePass pass(V.PrintFlag);
    const QString caption = langText(V, LangSlot::Print);
    const QString prompt = langText(V, LangSlot::PrintTitlePrompt);
    const QString title = m_env.inputBox ? m_env.inputBox(this, caption, prompt)
                                         : QInputDialog::getText(this, caption, prompt);
    V.GraphTitle = title.toStdString();

    // The printer may have gone while the title was asked. Qt keeps its previous printer
    // when a name names none, so the name it took is checked too: the job must never go
    // to another printer than the one chosen.
    const std::string gone = "Printer \"" + printerName.toStdString() + "\" is no longer available";
    if (!QPrinterInfo::availablePrinterNames().contains(printerName)) {
        reportError(gone);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    if (printer.printerName() != printerName || !printer.isValid()) {
        reportError(gone);
        return;
    }
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QString::fromStdString(analyser::ui::printJobTitle(V.GraphTitle)));

    const QImage bitmap = analyser::DrawGraph(V, graphControls());
    if (!analyser::ui::printStretched(printer, bitmap)) reportError("Printing on " + printerName.toStdString() + " failed");
}
