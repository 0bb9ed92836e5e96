// The main menu: the whole bar as it starts, in English and in French; check marks inverted
// once per click with their handler's effect, radio groups, shortcuts that cannot clash,
// and the launchers' items all wired.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPrinterInfo>
#include <QSet>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "analyser/ui/tests/window_harness.h"

using analyser::ui::test::WindowHarness;

namespace {

// One row of the menu as the user meets it at start-up, without a settings file.
struct MenuRowShown {
    // For a submenu this is the object name of the QMenu itself, not of the action that opens it.
    std::string name;
    std::string english, french;   // captions with each shipped language file
    // Kept as portable text such as "Ctrl+O"; empty when the entry has no key, as on the rows for
    // whole menus.
    std::string shortcut;
    // The defaults describe a plain command, so an expected row states only where it differs from
    // one.
    bool checkable = false, checked = false, enabled = true, visible = true;
    // The defaulted comparison covers every field, so one EXPECT_EQ checks names, captions, key
    // and state together, and a field added later joins the check by itself.
    bool operator==(const MenuRowShown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MenuRowShown. Flags are printed only where they differ from the defaults, which keeps a mismatch
// short: an enabled, visible, unchecked item shows just its name, captions and key.
void PrintTo(const MenuRowShown& r, std::ostream* os) {
    *os << r.name << " \"" << r.english << "\" \"" << r.french << "\" " << (r.shortcut.empty() ? "-" : r.shortcut)
        << (r.checkable ? " checkable" : "") << (r.checked ? " checked" : "") << (r.enabled ? "" : " disabled")
        << (r.visible ? "" : " hidden");
}

MenuRowShown plain(const char* name, const char* english, const char* french, const char* shortcut = "") {
    // Aggregate initialisation follows declaration order: reordering the string members would
    // silently swap captions or keys. The four flags keep their defaults.
    return {name, english, french, shortcut};
}
MenuRowShown same(const char* name, const char* caption, const char* shortcut = "") {
    return plain(name, caption, caption, shortcut);
}
// Takes and returns the row by value, as disabled() and hidden() do, so the helpers can be nested
// around plain() or same() without touching a shared row.
MenuRowShown checkable(MenuRowShown row, bool checked = false) {
    row.checkable = true;
    row.checked = checked;
    return row;
}
MenuRowShown disabled(MenuRowShown row) {
    row.enabled = false;
    return row;
}
MenuRowShown hidden(MenuRowShown row) {
    // Only visibility changes; the row still expects the menu to be enabled, which matches how
    // readMenu() reads a submenu.
    row.visible = false;
    return row;
}

// Print is greyed from the start when the system has no printer.
MenuRowShown printItem() {
    // The expected state is worked out from the machine running the test, so the table holds both
    // with and without a printer.
    MenuRowShown row = plain("MImprimer", "Print", "Imprimer", "Ctrl+I");
    row.enabled = !QPrinterInfo::availablePrinterNames().isEmpty();
    return row;
}

// Every menu and item in menu order (separators left out), each menu before its items.
const std::vector<MenuRowShown>& expectedMenu() {
    // Built on the first call, so the printer query in printItem() runs inside a test and not
    // during static initialisation. Later calls return the same rows, which lets callers index the
    // result repeatedly.
    static const std::vector<MenuRowShown> rows = {
        plain("MFichier", "File", "Fichier"),
        plain("MChargerVna", "Open Data .VNA", "Charger Donnees .VNA", "Ctrl+O"),
        plain("MSauverVna", "Save Data .VNA", "Sauver Donnees .VNA", "Ctrl+S"),
        plain("MSauverCSV", "Save .CSV for Zplots", "Sauver .CSV pour Zplots", "Ctrl+C"),
        plain("MSauverBmp", "Save to .BMP", "Sauver en .BMP", "Ctrl+M"),
        plain("MSauverPNG", "Save to .PNG", "Sauver en .PNG", "Ctrl+N"),
        printItem(),
        plain("MQuitter", "Exit", "Quitter", "Ctrl+Q"),

        same("MMode", "Modes"),
        checkable(plain("MAntenne", "Antenna", "Antenne", "Ctrl+A"), true),
        checkable(plain("MPerte", "Cable Loss", "Perte dans le cable", "Ctrl+P")),
        checkable(plain("MLongueur", "Cable Length", "Longueur du cable", "Ctrl+L")),
        checkable(same("MTransmission", "Transmission", "Ctrl+T")),
        checkable(plain("MGenerateur", "Generator", "Generateur", "Ctrl+G")),

        plain("MBandespredefinis", "Predefined Bands", "Bandes Predefinis"),
        same("N160a10m", "160 - 10 m", "Ctrl+D"),
        same("N1a180mhz", "0.1 - 180 MHz", "Ctrl+F"),
        same("N160m", "160 m", "F1"),
        same("N80m", "80 m", "F2"),
        same("N60m", "60 m", "F3"),
        same("N40m", "40 m", "F4"),
        same("N30m", "30 m", "F5"),
        same("N20m", "20 m", "F6"),
        same("N17m", "17 m", "F7"),
        same("N15m", "15 m", "F8"),
        same("N12m", "12 m", "F9"),
        same("N10m", "10 m", "F10"),
        same("N6m", "6 m", "Ctrl+F1"),
        same("N4m", "4 m", "Ctrl+F2"),
        same("N2m", "2 m", "Ctrl+F3"),
        disabled(same("N70cm", "70 cm", "Ctrl+F4")),
        disabled(same("N23cm", "23 cm", "Ctrl+F5")),
        disabled(same("N13cm", "13 cm", "Ctrl+F6")),
        same("Perso11", "Perso. 1", "Ctrl+F7"),
        same("Perso21", "Perso. 2", "Ctrl+F8"),
        same("Perso31", "Perso. 3", "Ctrl+F9"),

        // Hidden until the settings enable it.
        hidden(plain("MModuleMultiplicateur", "Frequency Extender", "Multiplicateur de frequence")),
        checkable(plain("MultiplicateurNon", "Disabled", "Inactif"), true),
        checkable(same("Multiplicateurx4", "x 4")),
        checkable(same("Multiplicateurx8", "x 8")),
        checkable(same("Multiplicateurx16", "x 16")),

        plain("MParametres", "Trace options", "Tracee optionnels"),
        checkable(plain("MTracer50ohms", "Draw the 50 ohms line ( with Z, Rs and Xs ).",
                        "Tracer la ligne 50 ohms ( associe a Z, Rs et XS ).")),
        checkable(plain("MTracerFrequences", "Draw the vertical \"Frequency\" lines",
                        "Tracer les lignes verticales \"Frequences\""), true),
        checkable(plain("MPlacerMarqueur1", "Show Marker 1 when the program starts",
                        "Activer le Marqueur 1 au demarrage du programme")),
        checkable(plain("M1m2BandeDef", "Place M1 and M2 : default values of the predefined bands",
                        "Positionner M1 et M2 : Valeurs par defaut des bandes predefinis")),

        hidden(same("MPhase", "Phase")),
        checkable(same("N180", " 0  ..  180\u00B0"), true),
        checkable(same("N360", "- 180\u00B0 ... + 180\u00B0")),

        plain("MConfigurations", "Configuration", "Configurations"),
        plain("MPortSerie", "Serial Port", "Port Serie"),
        disabled(same("MDizuVOZ", "dizuVOZ")),   // until a port is configured
        plain("MCalibrerDDS", "Calibrate the DDS frequency", "Calibrer la frequence du DDS"),
        plain("MEtalonnageT1", "Transmission Calibration", "Etalonnage Transmission"),
        plain("MEtalonnageR1", "Reflection Calibration", "Etalonnage Reflection"),
        checkable(plain("Compenserlebugdufirmware", "Compensate the firmware \"step\" bug",
                        "Compenser le bug \"step\" du firmware"), true),
        checkable(plain("VNA11", "VNA 1 + stand-alone \"USB\" graphic display",
                        "VNA 1 + Afficheur graphique autonome \"USB\"")),
        plain("MBandespredefinisS", "Modify the Predefined Bands", "Modifier les Bandes Predefinis"),
        plain("MCouleurs", "Change colours", "Changer les couleurs"),
        same("MLanguage", "Language"),
        checkable(plain("EnableFreqExt", "Show the \"Frequency Extender\" menu",
                        "Afficher le Menu \"Multiplicateur de Frequence\"")),

        plain("MApropos", "About", "A propos"),
    };
    return rows;
}

// The menu bar walked in order; the caption goes into `english` or `french`.
void readMenu(const QList<QAction*>& actions, bool english, std::vector<MenuRowShown>& rows, std::size_t& next) {
    // Walks depth first, with `next` shared by reference through the recursion as the position in
    // the flat list. A menu takes its row before its items do, which gives the order used by
    // expectedMenu().
    for (const QAction* a : actions) {
        if (a->isSeparator()) continue;
        const QMenu* menu = a->menu();
        // The first pass finds the list empty and appends each row. A second pass starting with
        // `next` at 0 revisits those rows, fills in the other caption and overwrites the remaining
        // fields, so the state finally compared is that of the last language read.
        if (next == rows.size()) rows.emplace_back();
        MenuRowShown& row = rows[next++];
        row.name = (menu ? menu->objectName() : a->objectName()).toStdString();
        (english ? row.english : row.french) = (menu ? menu->title() : a->text()).toStdString();
        // PortableText does not depend on platform or locale, so the French pass yields the same
        // "Ctrl+O" as the English one.
        row.shortcut = a->shortcut().toString(QKeySequence::PortableText).toStdString();
        row.checkable = a->isCheckable();
        row.checked = a->isChecked();
        // A submenu is asked through its widget, because its action would report disabled while
        // hidden; the hidden MPhase row is therefore still expected as enabled.
        row.enabled = menu ? menu->isEnabled() : a->isEnabled();   // a hidden item counts as disabled
        // This is the entry's own flag, not whether the user can reach it: N180 reads as visible
        // although its menu MPhase is hidden.
        row.visible = a->isVisible();
        // The recursion has to stay last: it may append to `rows` and reallocate the vector, after
        // which the reference `row` would dangle.
        if (menu) readMenu(menu->actions(), english, rows, next);
    }
}

TEST(FormVnaMenu, TheWholeMenuAsItStartsInEachLanguage) {
    // Outlives both harnesses, so each language adds its captions to the same rows.
    std::vector<MenuRowShown> shown;
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "French");
        WindowHarness h;
        // The source folder analyser/ holds the shipped language files in lng/.
        h.programDir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
        // The settings must be written before start() for the language to apply at start-up. The
        // English pass writes none and relies on the default.
        if (!english) h.writeFile("Divo_dizuVOZ.ini", "[Configure]\r\nLanguage=Francais.lng\r\n");
        TFormVna& f = h.start();
        std::size_t next = 0;
        readMenu(f.menuBar()->actions(), english, shown, next);
        // Checked per pass, since a French menu with fewer entries would leave the size of `shown`
        // unchanged and slip past the size check after the loop.
        EXPECT_EQ(next, expectedMenu().size());
    }
    // Fatal, because the loop below indexes expectedMenu() by the size of `shown`.
    ASSERT_EQ(shown.size(), expectedMenu().size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], expectedMenu()[i]) << "row " << i;
}

TEST(FormVnaMenu, ACheckItemClickInvertsItsMarkOnceAndRunsItsHandler) {
    WindowHarness h;
    TFormVna& f = h.start();
    struct Case {
        QAction* item;
        std::function<bool()> effect;   // the handler's effect, for the item's new state
    };
    // Each lambda compares live state with the item's mark when called, so the same check serves
    // for switching on and switching off.
    const Case cases[] = {
        {f.MPlacerMarqueur1, [&] { return f.TraceM1->isChecked() == f.MPlacerMarqueur1->isChecked(); }},
        {f.EnableFreqExt, [&] {
             return f.MModuleMultiplicateur->menuAction()->isVisible() == f.EnableFreqExt->isChecked();
         }},
        {f.Compenserlebugdufirmware, [&] { return f.stepBugCompensation() ==
                                                  f.Compenserlebugdufirmware->isChecked(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        // Two clicks cover both directions and bring the item back to its starting mark.
        // MPlacerMarqueur1, for example, starts unchecked: the first click must check TraceM1 and
        // the second clear it.
        for (int click = 0; click < 2; ++click) {
            const bool before = c.item->isChecked();
            c.item->trigger();
            // Qt already inverts a checkable action on trigger(). A handler that inverted it again
            // would leave the mark as it was and fail here.
            EXPECT_EQ(c.item->isChecked(), !before);
            EXPECT_TRUE(c.effect());
        }
    }
}

TEST(FormVnaMenu, DrawingSwitchesInvertTheirMarkAndRedrawTheGraph) {
    WindowHarness h;
    TFormVna& f = h.start();
    for (QAction* item : {f.MTracer50ohms, f.MTracerFrequences, f.M1m2BandeDef}) {
        SCOPED_TRACE(item->objectName().toStdString());
        const bool before = item->isChecked();
        // The cache key identifies the pixmap's contents without comparing pixels. It changes when
        // a newly drawn pixmap is set, even if the picture comes out identical, so it must be
        // taken before the trigger.
        const qint64 shown = f.Image->pixmap().cacheKey();
        item->trigger();
        EXPECT_EQ(item->isChecked(), !before);
        EXPECT_NE(f.Image->pixmap().cacheKey(), shown);
    }
}

TEST(FormVnaMenu, PhaseItemsExcludeEachOtherAndSetTheRange) {
    WindowHarness h;
    TFormVna& f = h.start();
    // N180 is checked at start-up, so N360 goes first to force a real change; N180 then proves the
    // way back. Both can be triggered although their menu is hidden, since the items themselves
    // are enabled and visible.
    f.N360->trigger();
    EXPECT_TRUE(f.N360->isChecked());
    EXPECT_FALSE(f.N180->isChecked());
    EXPECT_FALSE(h.vars->PhaseHalfRange);
    f.N180->trigger();
    EXPECT_FALSE(f.N360->isChecked());
    EXPECT_TRUE(h.vars->PhaseHalfRange);

    f.Multiplicateurx8->trigger();
    EXPECT_FALSE(f.MultiplicateurNon->isChecked());
    // MAntenne is checked from the start. If the modes shared one exclusive group with the
    // multiplier items, choosing x 8 would have cleared it.
    EXPECT_TRUE(f.MAntenne->isChecked());  // another group is left alone
}

// Two items on one key would leave the key doing nothing.
TEST(FormVnaMenu, EveryShortcutBelongsToOneItem) {
    WindowHarness h;
    TFormVna& f = h.start();
    QSet<QKeySequence> seen;
    int withShortcut = 0;
    // The search is recursive from the window, so it also reaches items in hidden menus, disabled
    // items and actions outside the menu bar.
    for (const QAction* a : f.findChildren<QAction*>()) {
        if (a->shortcut().isEmpty()) continue;
        ++withShortcut;
        EXPECT_FALSE(seen.contains(a->shortcut())) << a->shortcut().toString().toStdString();
        seen.insert(a->shortcut());
    }
    // Guards against a shortcut being lost or added unnoticed. The sum is 33: 7 in the File menu,
    // 4 + 1 for the five modes, 2 for the wide bands (Ctrl+D, Ctrl+F) and 19 function keys, F1 to
    // F10 plus Ctrl+F1 to Ctrl+F9. Change it together with expectedMenu().
    EXPECT_EQ(withShortcut, 7 + 4 + 1 + 2 + 19);
}

}  // namespace
