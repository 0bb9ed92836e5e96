// Divo_dizuVOZ: the dizuVOZ analyser. Starts in the working folder, which holds its
// settings, colour, band and calibration files and the language folder Lng.
#include <QApplication>
#include <memory>

#include "analyser/core/variables.h"
#include "form_vna.h"
#include "message_box.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Divo dizuVOZ");
    // The window captions are the program's own: no application name appended to them.
    QApplication::setApplicationDisplayName(QString());
    analyser::ui::installMessageBoxHandler();

    // About 110 KB of fixed arrays: on the heap, alive for the whole run.
    auto vars = std::make_unique<analyser::Variables>();
    // The language files shipped with the program lie in Lng beside it.
    vars->ProgramDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    TFormVna form(*vars);
    if (form.refusedAsSecondCopy()) return 0;
    form.show();
    return app.exec();
}
