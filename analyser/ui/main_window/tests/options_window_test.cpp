// The main window with its language and colour windows: a change of language, the
// settings file on close, and every caption whole in French and in English.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "analyser/core/compute_measures.h"
#include "analyser/core/language.h"
#include "analyser/ui/dialogs/form_apropos.h"
#include "analyser/ui/dialogs/form_bandes.h"
#include "analyser/ui/dialogs/form_calcule.h"
#include "analyser/ui/dialogs/form_calibrage.h"
#include "analyser/ui/dialogs/form_dds.h"
#include "analyser/ui/dialogs/form_gene.h"
#include "analyser/ui/dialogs/form_saisie.h"
#include "analyser/ui/dialogs/form_couleurs.h"
#include "analyser/ui/dialogs/form_langue.h"
#include "analyser/ui/dialogs/form_velo.h"
#include "analyser/ui/tests/window_harness.h"
#include "platform/settings/ini_file.h"
#include "testing/captions.h"

using analyser::ui::test::WindowHarness;

namespace {

// Every text a person can read on the windows that exist now, each with its window.
std::vector<std::pair<QString, QString>> shownTexts() {
    std::vector<std::pair<QString, QString>> texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const QString window = top->objectName();
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* w : widgets) {
            if (w->isWindow()) texts.emplace_back(window, w->windowTitle());
            if (auto* l = qobject_cast<QLabel*>(w)) texts.emplace_back(window, l->text());
            if (auto* b = qobject_cast<QAbstractButton*>(w)) texts.emplace_back(window, b->text());
            if (auto* g = qobject_cast<QGroupBox*>(w)) texts.emplace_back(window, g->title());
            if (auto* m = qobject_cast<QMenu*>(w)) texts.emplace_back(window, m->title());
            if (auto* t = qobject_cast<QTableWidget*>(w))
                for (int c = 0; c < t->columnCount(); ++c)
                    if (t->horizontalHeaderItem(c)) texts.emplace_back(window, t->horizontalHeaderItem(c)->text());
            for (QAction* a : w->actions()) texts.emplace_back(window, a->text());
        }
    }
    return texts;
}

// Puts a computed measurement on screen: both markers on, one extra curve.
void measureSomething(TFormVna& f, analyser::Variables& v) {
    for (int i = 0; i <= v.Samples + 1; ++i) {
        v.RawPhase[i] = static_cast<uint16_t>(100 + i % 700);
        v.RawMag[i] = static_cast<uint16_t>(200 + i % 300);
    }
    analyser::ComputeMeasures(v);
    v.M1Index = 100;
    v.M2Index = 400;
    f.TraceM1->setChecked(true);
    f.TraceM2->setChecked(true);
    f.TraceZ->setChecked(true);
    f.DrawGraph();
}

TEST(OptionsWindow, ChangingTheLanguageKeepsTheMeasurement) {
    WindowHarness h;
    h.programDir = WindowHarness::shippedProgramDir();
    h.writeFile("Divo_dizuVOZ.ini", "[Configure]\nLanguage=Francais.lng\n");
    TFormVna& f = h.start();
    ASSERT_TRUE(h.showActive());
    analyser::Variables& v = *h.vars;
    measureSomething(f, v);
    const std::vector<double> loss(v.LossDb, v.LossDb + v.Samples + 1);
    const std::vector<double> swr(v.SwrRatio, v.SwrRatio + v.Samples + 1);
    const QString m1Text = f.EditFrM1->text();
    EXPECT_EQ(f.BpUneMesure->text(), "1 Mesure");

    f.MLanguage->trigger();
    auto* langue = h.app->windows().find<TFormLangue>();
    ASSERT_NE(langue, nullptr);
    ASSERT_TRUE(langue->isVisible());
    EXPECT_FALSE(f.isEnabled());
    const QList<QListWidgetItem*> english = langue->FileListeLang->findItems("English.lng", Qt::MatchExactly);
    ASSERT_EQ(english.size(), 1);
    langue->FileListeLang->setCurrentItem(english.front());
    QTest::mouseClick(langue->BpOK, Qt::LeftButton);

    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(f.BpUneMesure->text(), "1 Sweep");
    EXPECT_EQ(v.ModeName, "Antenna");
    EXPECT_EQ(f.LabelMode->text(), "Antenna");
    EXPECT_EQ(f.windowTitle().toStdString(), " Divo dizuVOZ - Mode : " + f.MAntenne->text().toStdString() + " ");
    EXPECT_EQ(std::vector<double>(v.LossDb, v.LossDb + v.Samples + 1), loss);
    EXPECT_EQ(std::vector<double>(v.SwrRatio, v.SwrRatio + v.Samples + 1), swr);
    EXPECT_EQ(v.M1Index, 100);
    EXPECT_EQ(v.M2Index, 400);
    EXPECT_EQ(f.EditFrM1->text(), m1Text);
    EXPECT_TRUE(f.TraceM1->isChecked());
    EXPECT_TRUE(f.TraceM2->isChecked());
    EXPECT_TRUE(f.TraceZ->isChecked());
    EXPECT_TRUE(h.readFile("Divo_dizuVOZ.ini").contains("Language=English.lng"));
}

// Each window that exists, in English: no French text of the language tables is left
// (texts that read the same in both languages aside).
TEST(OptionsWindow, TheEnglishFileLeavesNoFrenchTextOnAnyWindow) {
    WindowHarness h;
    h.programDir = WindowHarness::shippedProgramDir();
    TFormVna& f = h.start();
    ASSERT_FALSE(h.saw("Language File Not Found !"));
    f.show();

    QSet<QString> french, english;
    for (const auto& r : analyser::kLangCaptions) {
        french << QString::fromUtf8(r.builtIn) << " " + QString::fromUtf8(r.builtIn) + " : ";
    }
    for (const auto& r : analyser::kLangSlotTable) french << QString::fromUtf8(r.builtIn);
    // The English texts straight from the file, not from the windows under test.
    const platform::IniFile file(WindowHarness::shippedProgramDir() + "lng/English.lng");
    for (const auto& r : analyser::kLangCaptions) {
        const QString text = QString::fromStdString(file.readString(r.section, r.key, r.builtIn));
        english << text << " " + text + " : ";
    }
    for (const auto& r : analyser::kLangSlotTable)
        english << QString::fromStdString(file.readString(r.section, r.key, r.builtIn));
    QSet<QString> sameInBoth = french;
    sameInBoth.intersect(english);
    // Fixed texts of controls the tables do not caption (the SWR minimum, the thin line).
    sameInBoth << "Mini" << "Fin";

    // Each window sets its texts when shown.
    auto& windows = h.app->windows();
    const std::initializer_list<QWidget*> dialogs = {
        &windows.get<TFormLangue>(), &windows.get<TFormCouleurs>(), &windows.get<TFormVelo>(),
        &windows.get<TFormCalcule>(), &windows.get<TFormSaisie>(), &windows.get<TFormDDS>(),
        &windows.get<TFormGene>(), &windows.get<TFormApropos>(), &windows.get<TFormCalibrage>(),
        &windows.get<TFormBandes>()};
    for (QWidget* dialog : dialogs) {
        dialog->show();
        dialog->hide();
    }
    for (const auto& [window, text] : shownTexts())
        EXPECT_FALSE(french.contains(text) && !sameInBoth.contains(text))
            << window.toStdString() << ": " << text.toStdString();
}

// At the design size with the system font, in both languages; the main window in
// every mode, since each shows its own panels.
TEST(OptionsWindow, EveryCaptionShowsWholeInFrenchAndInEnglish) {
    for (const char* language : {"Francais.lng", "English.lng"}) {
        SCOPED_TRACE(language);
        WindowHarness h;
        h.programDir = WindowHarness::shippedProgramDir();
        h.writeFile("Divo_dizuVOZ.ini", QByteArray("[Configure]\nLanguage=") + language + "\n");
        TFormVna& f = h.start();
        f.show();
        ASSERT_EQ(f.size(), QSize(800, 570));
        for (QAction* mode : {f.MAntenne, f.MPerte, f.MLongueur, f.MTransmission}) {
            mode->trigger();
            for (const std::string& fault : testsupport::captionsNotWhole(f))
                ADD_FAILURE() << mode->objectName().toStdString() << ": " << fault;
        }
        auto& windows = h.app->windows();
        for (QWidget* dialog : std::initializer_list<QWidget*>{&windows.get<TFormLangue>(), &windows.get<TFormCouleurs>()}) {
            dialog->show();
            for (const std::string& fault : testsupport::captionsNotWhole(*dialog))
                ADD_FAILURE() << dialog->objectName().toStdString() << ": " << fault;
            dialog->hide();
        }
    }
}

}  // namespace

namespace {

// A first close writes the whole settings file, every key in its order.
TEST(OptionsWindow, FirstCloseWritesEveryKeyInOrder) {
    WindowHarness h;
    TFormVna& f = h.start();
    f.show();
    f.MTracer50ohms->trigger();
    const QPoint at = f.pos();
    f.close();
    EXPECT_EQ(QString::fromLatin1(h.readFile("Divo_dizuVOZ.ini")),
              QString("[Divo DizuVOZ]\nVersion=2008\n\n[Configure]\nForm Left=%1\nForm Top=%2\n"
                      "Compensate firmware Step Bug=1\nEnable Frequency Extender Menu=0\nVNA1=0\n\n"
                      "[Trace]\n50ohms=1\nVertical=1\nStart M1=0\nM1 M2 Bands Predef=0\n")
                  .arg(at.x())
                  .arg(at.y()));
}

// Odd values read as the switches' exact texts say; what the program does not know,
// the port map included, stays where it was.
TEST(OptionsWindow, OddValuesAreReadAsWrittenAndUnknownLinesSurviveTheClose) {
    WindowHarness h;
    h.writeFile("Divo_dizuVOZ.ini",
                "; notes of the user\r\n[Serial Devices]\r\nCOM3=/dev/ttyUSB0\r\n"
                "[ configure ]\r\nORVANE=oui\r\nEnable Frequency Extender Menu=2\r\n"
                "Compensate firmware Step Bug=no\r\nMystery=42\r\n"
                "[Trace]\r\n 50ohms = 1 \r\nVertical=yes\r\nStart M1=2\r\n[Elsewhere]\r\nKey=value\r\n");
    TFormVna& f = h.start();
    EXPECT_FALSE(f.MPhase->menuAction()->isVisible()) << "only OUI shows the phase menu";
    EXPECT_TRUE(f.MModuleMultiplicateur->menuAction()->isVisible()) << "only 0 hides the extender menu";
    EXPECT_FALSE(f.EnableFreqExt->isChecked());
    EXPECT_TRUE(f.Compenserlebugdufirmware->isChecked()) << "only 0 stops the compensation";
    EXPECT_TRUE(f.MTracer50ohms->isChecked());
    EXPECT_FALSE(f.MTracerFrequences->isChecked()) << "only 1 checks it";
    EXPECT_FALSE(f.MPlacerMarqueur1->isChecked());
    f.close();

    // Written keys take their place (a key keeps its spelling), new ones end their section.
    EXPECT_EQ(QString::fromLatin1(h.readFile("Divo_dizuVOZ.ini")),
              QString("; notes of the user\r\n[Serial Devices]\r\nCOM3=/dev/ttyUSB0\r\n"
                      "[ configure ]\r\nORVANE=oui\r\nEnable Frequency Extender Menu=0\r\n"
                      "Compensate firmware Step Bug=1\r\nMystery=42\r\nForm Left=%1\r\nForm Top=%2\r\nVNA1=0\r\n"
                      "[Trace]\r\n 50ohms =1\r\nVertical=0\r\nStart M1=0\r\nM1 M2 Bands Predef=0\r\n"
                      "[Elsewhere]\r\nKey=value\r\n\r\n[Divo DizuVOZ]\r\nVersion=2008\r\n")
                  .arg(f.x())
                  .arg(f.y()));
}

}  // namespace

namespace {

// Numbers of the settings file that would break the program fall back: a window left
// on a monitor since removed opens centred on the screen, a DDS clock of 0 and a
// factor below 0 take the built-in values.
TEST(OptionsWindow, SettingsThatWouldBreakTheProgramFallBack) {
    WindowHarness h;
    h.writeFile("Divo_dizuVOZ.ini",
                "[Configure]\nForm Left=30000\nForm Top=40000\nDDS Hz=0\nCoeficient DDS=-5\n");
    TFormVna& f = h.start();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(f.frameGeometry().topLeft())) << f.x() << ", " << f.y();
    EXPECT_EQ(h.vars->FMaxHz, 180000000u);
    EXPECT_DOUBLE_EQ(h.vars->DdsFactor, 10.737523);
    EXPECT_EQ(f.EditFrFin->text(), "180");
}

}  // namespace
