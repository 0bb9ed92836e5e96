// deziru-vna: continuous reflection sweeps of the dizuVOZ with two markers.
#include <QApplication>

#include "viewer/ui/main_form.h"
#include "viewer/ui/start_up.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    viewer::startUp(app);
    viewer::TMainForm form;
    form.show();
    return app.exec();
}
