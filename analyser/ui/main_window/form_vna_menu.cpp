// The main menu, built from one table, and the handlers of its option switches.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>

#include "analyser/core/compute_measures.h"
#include "analyser/ui/main_window/form_vna.h"

namespace analyser::ui {

enum class MenuKind {
    TopMenu,    // a menu of the bar; its handler runs when it opens
    SubMenu,    // a menu inside another
    Command,    // an item of the bar or of a menu
    Check,      // an item whose check mark the menu inverts before its handler runs
    Radio,      // a checkable item of a group in which one item is checked
    Separator,
};

using MenuHandler = void (TFormVna::*)();

struct MenuRow {
    MenuKind kind;
    const char* name;              // objectName, the language files' key
    const char* parent;            // objectName of the holding menu; nullptr: the bar
    const char* caption;           // design caption, before any language file
    const char* shortcut;          // key sequence text; "" for none
    MenuHandler handler;           // nullptr: none
    QAction* TFormVna::*action;    // the window's field for an item
    QMenu* TFormVna::*menu;        // the window's field for a menu
    const char* radioGroup = nullptr;
    bool checked = false;          // check mark at design
    bool enabled = true;
    bool visible = true;
    // The item opens a window or reads or writes a file: continuous sweeping stops
    // before its handler runs, however the item is reached (menu, shortcut, trigger()).
    bool stopsLoopFirst = false;
};

namespace {

constexpr MenuRow top(const char* name, const char* caption, QMenu* TFormVna::*menu, MenuHandler handler) {
    return {MenuKind::TopMenu, name, nullptr, caption, "", handler, nullptr, menu};
}
constexpr MenuRow item(const char* parent, const char* name, const char* caption, const char* shortcut,
                       QAction* TFormVna::*action, MenuHandler handler) {
    return {MenuKind::Command, name, parent, caption, shortcut, handler, action, nullptr};
}
constexpr MenuRow check(const char* parent, const char* name, const char* caption, QAction* TFormVna::*action,
                        MenuHandler handler, bool checked = false) {
    MenuRow row{MenuKind::Check, name, parent, caption, "", handler, action, nullptr};
    row.checked = checked;
    return row;
}
constexpr MenuRow radio(const char* parent, const char* group, const char* name, const char* caption,
                        const char* shortcut, QAction* TFormVna::*action, MenuHandler handler,
                        bool checked = false) {
    MenuRow row{MenuKind::Radio, name, parent, caption, shortcut, handler, action, nullptr};
    row.radioGroup = group;
    row.checked = checked;
    return row;
}
constexpr MenuRow separator(const char* parent) {
    return {MenuKind::Separator, "", parent, "", "", nullptr, nullptr, nullptr};
}
constexpr MenuRow disabled(MenuRow row) {
    row.enabled = false;
    return row;
}
constexpr MenuRow hidden(MenuRow row) {
    row.visible = false;
    return row;
}
constexpr MenuRow inGroup(const char* group, MenuRow row) {
    row.kind = MenuKind::Radio;
    row.radioGroup = group;
    return row;
}
// An item that opens a window or reads or writes a file.
constexpr MenuRow opens(const char* parent, const char* name, const char* caption, const char* shortcut,
                        QAction* TFormVna::*action, MenuHandler handler) {
    MenuRow row = item(parent, name, caption, shortcut, action, handler);
    row.stopsLoopFirst = true;
    return row;
}

using F = TFormVna;

// The whole menu bar in order, with the design captions, shortcuts and check marks; the
// start-up then applies the settings file and the language file.
constexpr MenuRow kMenu[] = {
    top("MFichier", "Fichier", &F::MFichier, &F::MFichierClick),
    opens("MFichier", "MChargerVna", "Charger Donnees Vna", "Ctrl+O", &F::MChargerVna, &F::MChargerVnaClick),
    opens("MFichier", "MSauverVna", "Sauver Donnees Vna", "Ctrl+S", &F::MSauverVna, &F::MSauverVnaClick),
    opens("MFichier", "MSauverCSV", "Sauver .CSV  (Fplot)", "Ctrl+C", &F::MSauverCSV, &F::MSauverCSVClick),
    opens("MFichier", "MSauverBmp", "Sauver en .BMP", "Ctrl+M", &F::MSauverBmp, &F::MSauverBmpClick),
    opens("MFichier", "MSauverPNG", "Sauver en .PNG", "Ctrl+N", &F::MSauverPNG, &F::MSauverPNGClick),
    opens("MFichier", "MImprimer", "Imprimer", "Ctrl+I", &F::MImprimer, &F::MImprimerClick),
    separator("MFichier"),
    opens("MFichier", "MQuitter", "Quitter", "Ctrl+Q", &F::MQuitter, &F::MQuitterClick),

    top("MMode", "Modes", &F::MMode, &F::MFichierClick),
    radio("MMode", "modes", "MAntenne", "Antenne", "Ctrl+A", &F::MAntenne, &F::MAntenneClick, true),
    radio("MMode", "modes", "MPerte", "Perte dans le cable", "Ctrl+P", &F::MPerte, &F::MPerteClick),
    radio("MMode", "modes", "MLongueur", "Longueur de cable", "Ctrl+L", &F::MLongueur, &F::MLongueurClick),
    radio("MMode", "modes", "MTransmission", "Transmission", "Ctrl+T", &F::MTransmission, &F::MTransmissionClick),
    // The generator is a radio item of the modes' group but opens its own window: its
    // handler gives the check mark back to the measuring mode.
    inGroup("modes", opens("MMode", "MGenerateur", "Generateur", "Ctrl+G", &F::MGenerateur, &F::MGenerateurClick)),

    top("MBandespredefinis", "Bandes predefinis", &F::MBandespredefinis, &F::MFichierClick),
    item("MBandespredefinis", "N160a10m", "160 - 10 m", "Ctrl+D", &F::N160a10m, &F::N160a10mClick),
    item("MBandespredefinis", "N1a180mhz", "1 - 180 Mhz", "Ctrl+F", &F::N1a180mhz, &F::N1a180mhzClick),
    separator("MBandespredefinis"),
    item("MBandespredefinis", "N160m", "160 m", "F1", &F::N160m, &F::N160mClick),
    item("MBandespredefinis", "N80m", "80 m", "F2", &F::N80m, &F::N80mClick),
    item("MBandespredefinis", "N60m", "60 m", "F3", &F::N60m, &F::N60mClick),
    item("MBandespredefinis", "N40m", "40 m", "F4", &F::N40m, &F::N40mClick),
    item("MBandespredefinis", "N30m", "30 m", "F5", &F::N30m, &F::N30mClick),
    item("MBandespredefinis", "N20m", "20 m", "F6", &F::N20m, &F::N20mClick),
    item("MBandespredefinis", "N17m", "17 m", "F7", &F::N17m, &F::N17mClick),
    item("MBandespredefinis", "N15m", "15 m", "F8", &F::N15m, &F::N15mClick),
    item("MBandespredefinis", "N12m", "12 m", "F9", &F::N12m, &F::N12mClick),
    item("MBandespredefinis", "N10m", "10 m", "F10", &F::N10m, &F::N10mClick),
    item("MBandespredefinis", "N6m", "6 m", "Ctrl+F1", &F::N6m, &F::N6mClick),
    item("MBandespredefinis", "N4m", "4 m", "Ctrl+F2", &F::N4m, &F::N4mClick),
    item("MBandespredefinis", "N2m", "2 m", "Ctrl+F3", &F::N2m, &F::N2mClick),
    disabled(item("MBandespredefinis", "N70cm", "70 cm", "Ctrl+F4", &F::N70cm, &F::N70cmClick)),
    disabled(item("MBandespredefinis", "N23cm", "23 cm", "Ctrl+F5", &F::N23cm, &F::N23cmClick)),
    disabled(item("MBandespredefinis", "N13cm", "13 cm", "Ctrl+F6", &F::N13cm, &F::N13cmClick)),
    item("MBandespredefinis", "Perso11", "Perso. 1", "Ctrl+F7", &F::Perso11, &F::Perso11Click),
    item("MBandespredefinis", "Perso21", "Perso. 2", "Ctrl+F8", &F::Perso21, &F::Perso21Click),
    item("MBandespredefinis", "Perso31", "Perso. 3", "Ctrl+F9", &F::Perso31, &F::Perso31Click),

    top("MModuleMultiplicateur", "Multiplicateur de frequence", &F::MModuleMultiplicateur, &F::MFichierClick),
    radio("MModuleMultiplicateur", "multiplier", "MultiplicateurNon", "Inactif", "", &F::MultiplicateurNon,
          &F::MultiplicateurNonClick, true),
    radio("MModuleMultiplicateur", "multiplier", "Multiplicateurx4", "x 4", "", &F::Multiplicateurx4,
          &F::Multiplicateurx4Click),
    radio("MModuleMultiplicateur", "multiplier", "Multiplicateurx8", "x 8", "", &F::Multiplicateurx8,
          &F::Multiplicateurx8Click),
    radio("MModuleMultiplicateur", "multiplier", "Multiplicateurx16", "x 16", "", &F::Multiplicateurx16,
          &F::Multiplicateurx16Click),

    top("MParametres", "Tracee optionnels", &F::MParametres, &F::MFichierClick),
    check("MParametres", "MTracer50ohms", "Tracer ligne \" 50 ohms \"", &F::MTracer50ohms, &F::MTracer50ohmsClick),
    check("MParametres", "MTracerFrequences", "Tracer divisions verticales Frequences", &F::MTracerFrequences,
          &F::MTracerFrequencesClick),
    check("MParametres", "MPlacerMarqueur1", "Placer Marqueur 1 au 1/3 de la frequence ", &F::MPlacerMarqueur1,
          &F::MPlacerMarqueur1Click),
    check("MParametres", "M1m2BandeDef", "Positioning Marker by default : in Bands Predefined", &F::M1m2BandeDef,
          &F::M1m2BandeDefClick),

    // Opening the phase menu leaves continuous sweeping running.
    hidden(top("MPhase", "Phase", &F::MPhase, nullptr)),
    radio("MPhase", "phase", "N180", " 0  ..  180\u00B0", "", &F::N180, &F::N180Click, true),
    radio("MPhase", "phase", "N360", "- 180\u00B0 ... + 180\u00B0", "", &F::N360, &F::N360Click),

    top("MConfigurations", "Configurations", &F::MConfigurations, &F::MFichierClick),
    opens("MConfigurations", "MPortSerie", "Port Serie", "", &F::MPortSerie, &F::MPortSerieClick),
    disabled({MenuKind::SubMenu, "MDizuVOZ", "MConfigurations", "dizuVOZ :", "", nullptr, nullptr, &F::MDizuVOZ}),
    opens("MDizuVOZ", "MCalibrerDDS", "Calibrer le DDS", "", &F::MCalibrerDDS, &F::MCalibrerDDSClick),
    opens("MDizuVOZ", "MEtalonnageT1", "EtalonnageTra", "", &F::MEtalonnageT1, &F::MEtalonnageT1Click),
    opens("MDizuVOZ", "MEtalonnageR1", "EtalonnageRef", "", &F::MEtalonnageR1, &F::MEtalonnageR1Click),
    check("MDizuVOZ", "Compenserlebugdufirmware", "Compenser le bug du firmware", &F::Compenserlebugdufirmware,
          &F::CompenserlebugdufirmwareClick, true),
    check("MDizuVOZ", "VNA11", "VNA1 + Stand alone Graphic ", &F::VNA11, &F::VNA11Click),
    opens("MConfigurations", "MBandespredefinisS", "Bandes predefinis", "", &F::MBandespredefinisS,
          &F::MBandespredefinisSClick),
    opens("MConfigurations", "MCouleurs", "Couleurs", "", &F::MCouleurs, &F::ChangeCouleursClick),
    opens("MConfigurations", "MLanguage", "Language", "", &F::MLanguage, &F::MLanguageClick),
    check("MConfigurations", "EnableFreqExt", "Enable Freq.Ext Menu", &F::EnableFreqExt, &F::EnableFreqExtClick),

    opens(nullptr, "MApropos", "A propos", "", &F::MApropos, &F::MAproposClick),
};

}  // namespace

}  // namespace analyser::ui

using analyser::ui::MenuKind;
using analyser::ui::MenuRow;

void TFormVna::buildMenu() {
    for (const MenuRow& row : analyser::ui::kMenu) addMenuRow(row);
    // Printers come and go while the program runs: asked again at every opening, and once
    // now, so that Ctrl+I does nothing before the first opening when the item would show
    // greyed.
    connect(MFichier, &QMenu::aboutToShow, this, &TFormVna::updatePrintAvailability);
    updatePrintAvailability();
}

void TFormVna::addMenuRow(const MenuRow& row) {
    QMenuBar* bar = menuBar();
    QMenu* parent = row.parent ? findChild<QMenu*>(row.parent) : nullptr;
    Q_ASSERT(!row.parent || parent);  // a menu's row comes before its items

    if (row.kind == MenuKind::Separator) {
        parent->addSeparator();
        return;
    }
    if (row.kind == MenuKind::TopMenu || row.kind == MenuKind::SubMenu) {
        QMenu* menu = parent ? parent->addMenu(row.caption) : bar->addMenu(row.caption);
        menu->setObjectName(row.name);
        menu->menuAction()->setObjectName(QString(row.name) + "Item");
        menu->setEnabled(row.enabled);
        menu->menuAction()->setVisible(row.visible);
        this->*row.menu = menu;
        if (row.handler) connect(menu, &QMenu::aboutToShow, this, row.handler);
        return;
    }

    QAction* action = parent ? parent->addAction(row.caption) : bar->addAction(row.caption);
    action->setObjectName(row.name);
    if (row.shortcut[0] != '\0') action->setShortcut(QKeySequence(row.shortcut));
    action->setEnabled(row.enabled);
    action->setVisible(row.visible);
    if (row.kind == MenuKind::Check || row.kind == MenuKind::Radio) {
        action->setCheckable(true);
        action->setChecked(row.checked);
    }
    if (row.kind == MenuKind::Radio) {
        QActionGroup*& group = m_radioGroups[row.radioGroup];
        if (!group) {
            group = new QActionGroup(this);
            group->setExclusive(true);
        }
        group->addAction(action);
    }
    this->*row.action = action;
    if (row.handler && row.stopsLoopFirst) {
        connect(action, &QAction::triggered, this, [this, handler = row.handler] {
            stopLoop();
            (this->*handler)();
        });
    } else if (row.handler) {
        connect(action, &QAction::triggered, this, row.handler);
    }
}

void TFormVna::MFichierClick() { stopLoop(); }

void TFormVna::MQuitterClick() { close(); }

void TFormVna::MTracer50ohmsClick() { DrawGraph(); }

void TFormVna::MTracerFrequencesClick() { DrawGraph(); }

// No redraw: the marker box only takes the same state.
void TFormVna::MPlacerMarqueur1Click() { TraceM1->setChecked(MPlacerMarqueur1->isChecked()); }

void TFormVna::M1m2BandeDefClick() { DrawGraph(); }

void TFormVna::N180Click() {
    N180->setChecked(true);
    V.PhaseHalfRange = true;
    analyser::ComputeMeasures(V);
    DrawGraph();
}

void TFormVna::N360Click() {
    N360->setChecked(true);
    V.PhaseHalfRange = false;
    analyser::ComputeMeasures(V);
    DrawGraph();
}

// The next sweep reads the check mark.
void TFormVna::CompenserlebugdufirmwareClick() {}

void TFormVna::EnableFreqExtClick() {
    MModuleMultiplicateur->menuAction()->setVisible(EnableFreqExt->isChecked());
}
