// deziru-vna: continuous reflection sweeps of the dizuVOZ with two markers.
#include <clocale>

#include <QApplication>

#include "platform/dialogs/message_box.h"
#include "platform/dialogs/toolkit_translation.h"
#include "viewer/ui/main_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");   // every number text of the viewer uses "."
    QApplication::setApplicationName("Deziru VNA");
    QApplication::setApplicationDisplayName("Deziru VNA");
    platform::installMessageBoxes(QApplication::applicationDisplayName());
    platform::installToolkitTranslation();
    viewer::TMainForm form;
    form.show();
    return app.exec();
}
