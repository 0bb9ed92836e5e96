#include "analyser/core/language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/settings/ini_file.h"
#include "analyser/core/tests/settings_file_test_support.h"

namespace analyser {
namespace {

const std::filesystem::path kShippedEnglish =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "lng" / "English.lng";

class LanguageTest : public testing::DataFileTest {
protected:
    std::map<std::string, std::string> load() {
        std::map<std::string, std::string> byControl;
        for (const ControlCaption& c : LoadLanguage(*vars)) byControl[c.control] = c.text;
        return byControl;
    }
};

TEST_F(LanguageTest, MissingFileReportsOnceAndGivesTheFrenchTexts) {
    vars->LanguageFile = "English.lng";
    const auto captions = LoadLanguage(*vars);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, MessageKind::Error);
    EXPECT_EQ(messages[0].text, "Language File Not Found !");
    EXPECT_EQ(vars->LanguageFile, "English.lng") << "the missing name is kept";

    EXPECT_EQ(captions.size(), 64u);
    std::map<std::string, std::string> byControl;
    for (const auto& c : captions) byControl[c.control] = c.text;
    EXPECT_EQ(byControl["MFichier"], "Fichier");
    EXPECT_EQ(byControl["MTracerFrequences"], "Tracer les lignes verticales \"Frequences\"");
    EXPECT_EQ(byControl["GroupBoxC"], " Frequence : ");
    EXPECT_EQ(byControl["LabelFrM"], "Frequence");
    EXPECT_EQ(byControl["BpMesureBoucle"], "x Mesures");
    EXPECT_EQ(byControl["MImprimer"], "Imprimer");
    EXPECT_EQ(byControl["MPhase"], "Phase");
    EXPECT_EQ(byControl["TracePhase"], "Phase");

    EXPECT_EQ(vars->LangText[0], "Ok");
    EXPECT_EQ(vars->LangText[1], "Annuler");
    EXPECT_EQ(vars->LangText[4], "x Mesures");
    EXPECT_EQ(vars->LangText[5], "Arreter");
    EXPECT_EQ(vars->LangText[11], "Fichier dizuVOZ (*.dizuVOZ)|*.dizuVOZ");
    EXPECT_EQ(vars->LangText[13], vars->LangText[11]);
    EXPECT_EQ(vars->LangText[15], "Fichier Zplots (*.CSV)|*.CSV");
    EXPECT_EQ(vars->LangText[17], "Images Graphique (*.BMP)|*.BMP");
    EXPECT_EQ(vars->LangText[19], "Images Graphique (*.PNG)|*.PNG");
    EXPECT_EQ(vars->LangText[34], "puis cliquez sur Ok.");
    EXPECT_EQ(vars->LangText[40], "Cliquez sur Ok pour terminer.");
    EXPECT_EQ(vars->LangText[69], "Cliquez sur la case a editer, a modifier, ou correspondant a votre choix.");
    for (int slot = 0; slot < kLangSlots; ++slot) EXPECT_FALSE(vars->LangText[slot].empty()) << slot;
}

TEST_F(LanguageTest, ShippedEnglishFileDefinesEveryKeyAndIsFoundWithoutRegardToCase) {
    ASSERT_TRUE(std::filesystem::exists(kShippedEnglish)) << kShippedEnglish;
    const platform::IniFile shipped(kShippedEnglish.string());
    for (const auto& r : kLangCaptions) EXPECT_TRUE(shipped.hasKey(r.section, r.key)) << r.key;
    for (const auto& r : kLangSlotTable) EXPECT_TRUE(shipped.hasKey(r.section, r.key)) << r.section << "/" << r.key;

    std::filesystem::create_directories(dir / "lng");
    std::filesystem::copy_file(kShippedEnglish, dir / "lng" / "english.LNG");
    vars->LanguageFile = "English.lng";
    auto captions = load();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(captions["MFichier"], "File");
    EXPECT_EQ(captions["BpUneMesure"], "1 Sweep");
    EXPECT_EQ(captions["BpMesureBoucle"], vars->LangText[4].str());
    EXPECT_EQ(vars->LangText[1], "Cancel");
    EXPECT_EQ(vars->LangText[6], "Antenna");
    EXPECT_EQ(vars->LangText[11], "dizuVOZ file (*.dizuVOZ)|*.dizuVOZ");
}

TEST_F(LanguageTest, FileTextsOverrideTheBuiltInsKeyByKey) {
    const std::string longValue(300, 'w');
    writeFile("Lng/Test.lng",
              "[main]\n"
              "file = Datei \n"
              "Modes=\n"
              "Enable Frequency Extender Menu=misspelt key\n"
              "Frequency=Frequenz\n"
              "Img File=Bilder\n"
              "Antenna=Antenna\n"
              "Phase=Fase\n"
              "x Sweep=x Messungen\n"
              "VNA File=VNA-Datei\n"
              "Exit=" + longValue + "\n"
              "Legend=" + longValue + "\n"
              "Print=Drucken\n"
              "[Calibrate]\n"
              "CLICK12=dann Ok.\n"
              "[Nothing]\n"
              "Ok=never read\n");
    vars->LanguageFile = "Test.lng";
    auto captions = load();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(captions["MFichier"], "Datei");
    EXPECT_EQ(captions["MMode"], "");
    EXPECT_EQ(captions["EnableFreqExt"], "Afficher le Menu \"Multiplicateur de Frequence\"");
    EXPECT_EQ(captions["LabelFrM"], "Frequenz");
    EXPECT_EQ(captions["GroupBoxC"], " Frequenz : ");
    EXPECT_EQ(captions["MAntenne"], "Antenna");
    EXPECT_EQ(captions["MQuitter"], longValue) << "captions take the whole text";
    EXPECT_EQ(captions["LabelPhaseM"], "Fase");
    EXPECT_EQ(captions["MImprimer"], "Drucken");
    EXPECT_EQ(captions["BpMesureBoucle"], "x Messungen");
    EXPECT_EQ(vars->LangText[6], "Antenna");
    EXPECT_EQ(vars->LangText[3].str(), longValue.substr(0, 255)) << "slots keep 255 characters";
    EXPECT_EQ(vars->LangText[17], "Bilder (*.BMP)|*.BMP");
    EXPECT_EQ(vars->LangText[19], "Bilder (*.PNG)|*.PNG");
    EXPECT_EQ(vars->LangText[11], "VNA-Datei (*.dizuVOZ)|*.dizuVOZ");
    EXPECT_EQ(vars->LangText[13], "VNA-Datei (*.dizuVOZ)|*.dizuVOZ");
    EXPECT_EQ(vars->LangText[34], "dann Ok.");
    EXPECT_EQ(vars->LangText[37], "dann Ok.");
    EXPECT_EQ(vars->LangText[40], "dann Ok.");
    EXPECT_EQ(vars->LangText[0], "Ok");
    EXPECT_EQ(vars->LangText[5], "Arreter");

    // Loading another (missing) file puts every text back to French.
    vars->LanguageFile = "Gone.lng";
    captions = load();
    EXPECT_EQ(captions["MFichier"], "Fichier");
    EXPECT_EQ(vars->LangText[40], "Cliquez sur Ok pour terminer.");
}

TEST_F(LanguageTest, SuffixIsAppendedBeforeTheCut) {
    writeFile("Lng/Long.lng", "[Main]\nVNA File=" + std::string(250, 'v') + "\n");
    vars->LanguageFile = "Long.lng";
    load();
    EXPECT_EQ(vars->LangText[11].str(), std::string(250, 'v') + " (*.d");
}

TEST_F(LanguageTest, AnsiBytesBecomeUtf8) {
    writeFile("Lng/Francais.lng", "[Main]\nFile=Fichier \xe9t\xe9 \x80\n[Common]\nCancel=D\xc3\xa9j\xc3\xa0\n");
    vars->LanguageFile = "Francais.lng";
    auto captions = load();
    EXPECT_EQ(captions["MFichier"], "Fichier \xc3\xa9t\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(vars->LangText[1], "D\xc3\xa9j\xc3\xa0") << "UTF-8 is kept as it is";
}

TEST_F(LanguageTest, NamesThatLeaveTheLanguageFolderAreRefused) {
    writeFile("Outside.lng", "[Main]\nFile=outside\n");
    writeFile("Lng/placeholder.lng", "");
    for (const char* name : {"../Outside.lng", "..", "", "sub/x.lng", "..\\Outside.lng"}) {
        SCOPED_TRACE(name);
        messages.clear();
        vars->LanguageFile = name;
        auto captions = load();
        EXPECT_EQ(captions["MFichier"], "Fichier");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Language File Not Found !");
    }
}

TEST_F(LanguageTest, UnreadableFileCountsAsMissing) {
    std::filesystem::create_directories(dir / "Lng" / "Dir.lng");
    vars->LanguageFile = "Dir.lng";
    auto captions = load();
    EXPECT_EQ(captions["MFichier"], "Fichier");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Language File Not Found !");
}

}  // namespace
}  // namespace analyser
