// Divo_dizuVOZ: the dizuVOZ analyser. Starts in the working folder, which holds its
// settings, colour, band and calibration files and the language folder Lng.
#include <QApplication>

#include "analyser/ui/analyser_app.h"
#include "analyser/ui/main_window/form_vna.h"
#include "analyser/ui/start_up.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    analyser::ui::startUp(app);

    analyser::ui::AnalyserEnvironment env;
    // The language files shipped with the program lie in Lng beside it.
    env.programDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    analyser::ui::AnalyserApp analyser(env);
    if (analyser.refusedAsSecondCopy()) return 0;
    analyser.main().show();
    return app.exec();
}
