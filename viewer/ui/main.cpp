// deziru-vna: continuous reflection sweeps of the dizuVOZ with two markers.
#include <clocale>

#include <QApplication>

#include "viewer/ui/main_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");   // every number text of the viewer uses "."
    QApplication::setApplicationName("Deziru VNA");
    QApplication::setApplicationDisplayName("Deziru VNA");
    viewer::TMainForm form;
    form.show();
    return app.exec();
}
