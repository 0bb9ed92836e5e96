// Viverav: programs an AVR through its serial bootloader from Intel HEX files.
#include <QApplication>
#include <QScreen>

#include "uploader/ui/about_window.h"
#include "uploader/ui/main_window.h"
#include "uploader/ui/monitor_window.h"
#include "uploader/ui/settings_store.h"
#include "uploader/ui/start_up.h"

namespace {

void centre(QWidget& w) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w.move(screen->availableGeometry().center() - w.rect().center());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace uploader::ui;
    QApplication app(argc, argv);
    startUp(app);
    Settings settings;

    TForm1 form1(settings);
    centre(form1);
    form1.show();  // runs FormShow, which sets NewVersion for the About window
    TForm2 form2(form1.NewVersion);
    centre(form2);
    TForm3 form3([&form1](char c) { form1.writeTerminalChar(c); });
    centre(form3);
    form1.setCompanions(&form2, &form3);
    return app.exec();
}
