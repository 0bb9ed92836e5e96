// Divo_dizuVOZ: the dizuVOZ analyser. Starts in the working folder, which holds its
// settings, colour, band and calibration files and the language folder Lng.
#include <QApplication>

#include "analyser/ui/analyser_app.h"
#include "analyser/ui/main_window/form_vna.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/toolkit_translation.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Divo dizuVOZ");
    // The window captions are the program's own: no application name appended to them.
    QApplication::setApplicationDisplayName(QString());
    platform::installMessageBoxes("Divo dizuVOZ");
    platform::installToolkitTranslation();

    analyser::ui::AnalyserEnvironment env;
    // The language files shipped with the program lie in Lng beside it.
    env.programDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    analyser::ui::AnalyserApp analyser(env);
    if (analyser.refusedAsSecondCopy()) return 0;
    analyser.main().show();
    return app.exec();
}
