// The tool windows in French and in English at their own sizes: every caption whole.
#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>

#include "analyser/ui/analyser_windows.h"
#include "analyser/ui/dialogs/form_apropos.h"
#include "analyser/ui/dialogs/form_bandes.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/dialogs/form_dds.h"
#include "analyser/ui/dialogs/form_gene.h"
#include "analyser/ui/dialogs/form_velo.h"
#include "analyser/ui/tests/emulated_instrument.h"
#include "analyser/ui/tests/window_harness.h"
#include "testing/captions.h"

using analyser::ui::test::EmulatedInstrument;
using analyser::ui::test::WindowHarness;

namespace {

// The folder whose Lng holds the shipped language files.
std::string shippedProgramDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string() + "/";
}

TEST(ToolWindowCaptions, EveryCaptionShowsWholeInFrenchAndInEnglish) {
    for (const char* language : {"Francais.lng", "English.lng"}) {
        SCOPED_TRACE(language);
        WindowHarness h;
        EmulatedInstrument instrument(h);   // the DDS and generator windows need their port
        h.programDir = shippedProgramDir();
        h.writeFile("Divo_dizuVOZ.ini", h.readFile("Divo_dizuVOZ.ini")
                                            .replace("[Configure]\r\n", QByteArray("[Configure]\r\nLanguage=") +
                                                                            language + "\r\n"));
        TFormVna& f = h.start();
        f.show();
        ASSERT_EQ(h.vars->LanguageFile, language);
        h.vars->Multiplier = 16;   // the generator's GHz digit shown too
        auto& windows = h.app->windows();
        const auto check = [](QWidget& window) {
            ASSERT_TRUE(window.isVisible()) << window.objectName().toStdString();
            QApplication::processEvents();   // layouts take texts set while showing on the next turn
            for (const std::string& fault : testsupport::captionsNotWhole(window))
                ADD_FAILURE() << window.objectName().toStdString() << ": " << fault;
        };
        windows.get<TFormDDS>().launch();
        check(windows.get<TFormDDS>());
        windows.get<TFormDDS>().BpCancelClick();
        windows.get<TFormGene>().launch();
        check(windows.get<TFormGene>());
        windows.get<TFormGene>().BpFermerClick();
        for (QWidget* window : std::initializer_list<QWidget*>{
                 &windows.get<TFormApropos>(), &windows.get<TFormBandes>(), &windows.get<TFormVelo>(),
                 &windows.get<TFormCalcule>()}) {
            window->show();
            check(*window);
            window->hide();
        }
    }
}

}  // namespace
