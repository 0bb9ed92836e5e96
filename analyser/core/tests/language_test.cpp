/*
 * Checks how a language file becomes the texts of the program. LoadLanguage returns the captions,
 * paired with their control names, and fills the LangText slots of the same state. Each load
 * starts again from built-in French texts, which the keys found in the file replace one by one, so
 * a missing file still gives a complete set and one error message. The tests write small files
 * into a Lng folder under the fixture's folder, or copy the shipped ones there, then set
 * LanguageFile and load. They also cover character encodings, the order in which folders are
 * searched, and names that are refused.
 */
#include "analyser/core/language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/settings/ini_file.h"
#include "analyser/core/tests/settings_file_test_support.h"

namespace analyser {
namespace {

// From this source file, three steps up pass tests and core and reach analyser, whose lng folder
// holds the shipped files. The tests that use it therefore need the source tree to be present when
// they run.
const std::filesystem::path kShippedFolder =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "lng";
const std::filesystem::path kShippedEnglish = kShippedFolder / "English.lng";
const std::filesystem::path kShippedFrench = kShippedFolder / "Francais.lng";

class LanguageTest : public test::DataFileTest {
protected:
    // Indexes the captions by control for easy lookup. Reading a control that is not there through
    // operator[] gives an empty text, so a misspelt name in a test looks like an empty caption.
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
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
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

    EXPECT_EQ(vars->LangText[LangSlot::Ok], "Ok");
    EXPECT_EQ(vars->LangText[LangSlot::Cancel], "Annuler");
    EXPECT_EQ(vars->LangText[LangSlot::ContinuousSweep], "x Mesures");
    EXPECT_EQ(vars->LangText[LangSlot::ContinuousStop], "Arreter");
    EXPECT_EQ(vars->LangText[LangSlot::OpenVnaFilter], "Fichier dizuVOZ (*.dizuVOZ)|*.dizuVOZ");
    // Opening and saving use the same filter text, here and when a file supplies it.
    EXPECT_EQ(vars->LangText[LangSlot::SaveVnaFilter], vars->LangText[LangSlot::OpenVnaFilter]);
    EXPECT_EQ(vars->LangText[LangSlot::SaveCsvFilter], "Fichier Zplots (*.CSV)|*.CSV");
    EXPECT_EQ(vars->LangText[LangSlot::SaveBmpFilter], "Images Graphique (*.BMP)|*.BMP");
    EXPECT_EQ(vars->LangText[LangSlot::SavePngFilter], "Images Graphique (*.PNG)|*.PNG");
    EXPECT_EQ(vars->LangText[LangSlot::CalibrateClickOk], "puis cliquez sur Ok.");
    EXPECT_EQ(vars->LangText[LangSlot::CalibrateDoneClickOk], "Cliquez sur Ok pour terminer.");
    EXPECT_EQ(vars->LangText[LangSlot::VelocityHint], "Cliquez sur la case a editer, a modifier, ou correspondant a votre choix.");
    // The checks above name only some slots; this loop makes sure that no slot is left without a
    // built-in text.
    for (int slot = 0; slot < kLangSlots; ++slot) EXPECT_FALSE(vars->LangText[slot].empty()) << slot;
}

TEST_F(LanguageTest, ShippedEnglishFileDefinesEveryKeyAndIsFoundWithoutRegardToCase) {
    ASSERT_TRUE(std::filesystem::exists(kShippedEnglish)) << kShippedEnglish;
    const platform::IniFile shipped(kShippedEnglish.string());
    // Both tables are checked key by key, because a key absent from the English file would
    // silently leave a French text among the English ones.
    for (const auto& r : kLangCaptions) EXPECT_TRUE(shipped.hasKey(r.section, r.key)) << r.key;
    for (const auto& r : kLangSlotTable) EXPECT_TRUE(shipped.hasKey(r.section, r.key)) << r.section << "/" << r.key;

    std::filesystem::create_directories(dir / "lng");
    // The copy differs from the name in LanguageFile by case alone, so on a case-sensitive file
    // system it is found only if the folder is searched without regard to case.
    std::filesystem::copy_file(kShippedEnglish, dir / "lng" / "english.LNG");
    vars->LanguageFile = "English.lng";
    auto captions = load();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(captions["MFichier"], "File");
    EXPECT_EQ(captions["BpUneMesure"], "1 Sweep");
    // One key supplies both the button's caption and the slot, so the two must agree after every
    // load.
    EXPECT_EQ(captions["BpMesureBoucle"], vars->LangText[LangSlot::ContinuousSweep].str());
    EXPECT_EQ(vars->LangText[LangSlot::Cancel], "Cancel");
    EXPECT_EQ(vars->LangText[LangSlot::ModeAntenna], "Antenna");
    EXPECT_EQ(vars->LangText[LangSlot::OpenVnaFilter], "dizuVOZ file (*.dizuVOZ)|*.dizuVOZ");
}

TEST_F(LanguageTest, FileTextsOverrideTheBuiltInsKeyByKey) {
    // 300 characters are more than a slot holds, so the same value shows that captions keep the
    // whole text while slots are cut at 255.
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
    // A key that is present with an empty value counts as a translation and clears the caption. A
    // key that is misspelt, as in the next check, leaves the French text.
    EXPECT_EQ(captions["MMode"], "");
    EXPECT_EQ(captions["EnableFreqExt"], "Afficher le Menu \"Multiplicateur de Frequence\"");
    // One value can feed several controls. The group box puts its own blanks and colon around the
    // word, so a translator supplies only "Frequenz".
    EXPECT_EQ(captions["LabelFrM"], "Frequenz");
    EXPECT_EQ(captions["GroupBoxC"], " Frequenz : ");
    EXPECT_EQ(captions["MAntenne"], "Antenna");
    EXPECT_EQ(captions["MQuitter"], longValue) << "captions take the whole text";
    EXPECT_EQ(captions["LabelPhaseM"], "Fase");
    EXPECT_EQ(captions["MImprimer"], "Drucken");
    EXPECT_EQ(captions["BpMesureBoucle"], "x Messungen");
    EXPECT_EQ(vars->LangText[LangSlot::ModeAntenna], "Antenna");
    EXPECT_EQ(vars->LangText[LangSlot::Legend].str(), longValue.substr(0, 255)) << "slots keep 255 characters";
    // The file gives only the description; the program adds the pattern, and Img File serves both
    // picture formats.
    EXPECT_EQ(vars->LangText[LangSlot::SaveBmpFilter], "Bilder (*.BMP)|*.BMP");
    EXPECT_EQ(vars->LangText[LangSlot::SavePngFilter], "Bilder (*.PNG)|*.PNG");
    EXPECT_EQ(vars->LangText[LangSlot::OpenVnaFilter], "VNA-Datei (*.dizuVOZ)|*.dizuVOZ");
    EXPECT_EQ(vars->LangText[LangSlot::SaveVnaFilter], "VNA-Datei (*.dizuVOZ)|*.dizuVOZ");
    // CLICK12 is one key for three slots whose French texts differ, so a file that defines it
    // makes all three the same.
    EXPECT_EQ(vars->LangText[LangSlot::CalibrateClickOk], "dann Ok.");
    EXPECT_EQ(vars->LangText[LangSlot::CalibrateUnusedClickOk], "dann Ok.");
    EXPECT_EQ(vars->LangText[LangSlot::CalibrateDoneClickOk], "dann Ok.");
    // Ok stands in a section that is not looked up, so the built-in text remains.
    EXPECT_EQ(vars->LangText[LangSlot::Ok], "Ok");
    EXPECT_EQ(vars->LangText[LangSlot::ContinuousStop], "Arreter");

    // Loading another (missing) file puts every text back to French.
    vars->LanguageFile = "Gone.lng";
    // Reloading must not keep anything from the previous file, not even in the slots that shared a
    // key.
    captions = load();
    EXPECT_EQ(captions["MFichier"], "Fichier");
    EXPECT_EQ(vars->LangText[LangSlot::CalibrateDoneClickOk], "Cliquez sur Ok pour terminer.");
}

TEST_F(LanguageTest, SuffixIsAppendedBeforeTheCut) {
    writeFile("Lng/Long.lng", "[Main]\nVNA File=" + std::string(250, 'v') + "\n");
    vars->LanguageFile = "Long.lng";
    load();
    // 250 letters leave room for five more characters in a slot of 255, so only " (*.d" of the
    // suffix remains. Cutting the value first and then adding the suffix would give a longer text.
    EXPECT_EQ(vars->LangText[LangSlot::OpenVnaFilter].str(), std::string(250, 'v') + " (*.d");
}

TEST_F(LanguageTest, ShippedFrenchFileGivesExactlyTheBuiltInTexts) {
    ASSERT_TRUE(std::filesystem::exists(kShippedFrench)) << kShippedFrench;
    vars->LanguageFile = "Gone.lng";
    const auto builtIn = LoadLanguage(*vars);
    // The slots are copied here because the second load overwrites them in the same state.
    std::vector<std::string> builtInSlots(vars->LangText, vars->LangText + kLangSlots);
    // The load of the missing file has left its message, which would otherwise fail the check that
    // the shipped file loads without one.
    messages.clear();

    std::filesystem::create_directories(dir / "Lng");
    std::filesystem::copy_file(kShippedFrench, dir / "Lng" / "Francais.lng");
    vars->LanguageFile = "Francais.lng";
    const auto fromFile = LoadLanguage(*vars);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(fromFile.size(), builtIn.size());
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        EXPECT_EQ(fromFile[i].control, builtIn[i].control);
        EXPECT_EQ(fromFile[i].text, builtIn[i].text) << builtIn[i].control;
    }
    for (int slot = 0; slot < kLangSlots; ++slot) EXPECT_EQ(vars->LangText[slot].str(), builtInSlots[slot]) << slot;

    // Every key is there but the one shared by three different built-in texts.
    const platform::IniFile shipped(kShippedFrench.string());
    for (const auto& r : kLangCaptions) EXPECT_TRUE(shipped.hasKey(r.section, r.key)) << r.key;
    // Click12 has to stay out of the French file: its single value would replace three different
    // built-in texts, and the comparison above would fail.
    for (const auto& r : kLangSlotTable)
        EXPECT_EQ(shipped.hasKey(r.section, r.key), std::string(r.key) != "Click12") << r.section << "/" << r.key;
}

// Values are taken as UTF-8 only when they are strictly valid; anything else is a
// Windows-1252 text, converted byte by byte.
TEST_F(LanguageTest, ValuesThatAreNotStrictUtf8AreReadAsWindows1252) {
    // The shown column is the expected UTF-8. In Windows-1252 byte 80 is the euro sign, so it
    // becomes E2 82 AC, while 8F and 90 have no character there and become U+FFFD. One bad
    // sequence sends the whole value down this path: the overlong slash C0 AF is shown as two
    // letters and never as a slash.
    struct Case {
        const char* name;
        std::string value;
        std::string shown;
    } cases[] = {
        {"Latin-1 letters and the euro sign", "\xe9t\xe9 \x80", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
        {"two-byte UTF-8", "D\xc3\xa9j\xc3\xa0", "D\xc3\xa9j\xc3\xa0"},
        {"four-byte UTF-8", "\xf0\x9f\x93\xa1", "\xf0\x9f\x93\xa1"},
        {"overlong two-byte slash", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
        {"overlong three-byte slash", "\xe0\x80\xaf", "\xc3\xa0\xe2\x82\xac\xc2\xaf"},
        {"overlong four-byte", "\xf0\x8f\xbf\xbf", "\xc3\xb0\xef\xbf\xbd\xc2\xbf\xc2\xbf"},
        {"surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xef\xbf\xbd\xe2\x82\xac\xe2\x82\xac"},
        {"lead byte F5", "\xf5\x80\x80\x80", "\xc3\xb5\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"},
        {"sequence cut inside the value", "a\xc3", "a\xc3\x83"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("Lng/Test.lng", "[Main]\nFile=" + c.value + "\n");
        vars->LanguageFile = "Test.lng";
        EXPECT_EQ(load()["MFichier"], c.shown);
    }
    EXPECT_TRUE(messages.empty());
}

// The reader keeps the first 2047 bytes of a value; a UTF-8 text cut there inside a letter
// loses that letter, not its whole encoding.
TEST_F(LanguageTest, Utf8ValueCutAtTheLengthLimitStaysUtf8) {
    std::string accents;
    // 1500 letters of two bytes make 3000 bytes. The limit of 2047 is odd and falls inside the
    // 1024th letter, so 1023 whole letters, or 2046 bytes, remain. If the half letter were kept,
    // the value would no longer be valid UTF-8 and all of it would be read as Windows-1252.
    for (int i = 0; i < 1500; ++i) accents += "\xc3\xa9";
    writeFile("Lng/Long.lng", "[Main]\nFile=" + accents + "\n");
    vars->LanguageFile = "Long.lng";
    EXPECT_EQ(load()["MFichier"], accents.substr(0, 2046));
}

TEST_F(LanguageTest, WorkingFolderFirstThenTheProgramsFolder) {
    const std::filesystem::path program = dir / "program";
    writeFile("program/LNG/English.lng", "[Main]\nFile=installed English\n");
    writeFile("program/LNG/Deutsch.lng", "[Main]\nFile=installiert\n");
    vars->ProgramDir = program.string() + "/";

    // The steps build on each other, since files written by one step are still there for the next.
    // Every file in the working folder says "own English", even the Italian one, so picking the
    // wrong file or folder shows in the caption.
    struct Step {
        const char* workingFile;   // written into the working folder's Lng before the load
        const char* language;
        const char* shown;
    } steps[] = {
        {nullptr, "English.lng", "installed English"},   // no Lng in the working folder
        {"lng/Italiano.lng", "ENGLISH.LNG", "installed English"},   // its Lng lacks the file
        {"lng/english.lng", "English.lng", "own English"},          // its own copy wins
        {nullptr, "Deutsch.lng", "installiert"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.language);
        if (step.workingFile) writeFile(step.workingFile, "[Main]\nFile=own English\n");
        vars->LanguageFile = step.language;
        EXPECT_EQ(load()["MFichier"], step.shown);
    }
    EXPECT_TRUE(messages.empty());

    // Deutsch.lng exists and loaded a moment ago by its plain name. With a path in front the name
    // is refused, and the load falls back to French with the usual message.
    vars->LanguageFile = "../program/Lng/Deutsch.lng";
    EXPECT_EQ(load()["MFichier"], "Fichier");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Language File Not Found !");
}

TEST_F(LanguageTest, LanguageWindowListsBothFoldersOnceEachSorted) {
    // Neither the working folder nor a program folder has a Lng yet, and that gives empty lists,
    // not an error.
    EXPECT_TRUE(languageFolders(*vars).empty());
    EXPECT_TRUE(languageFileNames(*vars).empty());

    writeFile("Lng/italiano.lng", "");
    writeFile("Lng/Notes.txt", "");
    writeFile("Lng/.lng", "");
    writeFile("program/Lng/Italiano.lng", "");
    writeFile("program/Lng/English.LNG", "");
    writeFile("program/Lng/Zulu.lng", "");
    std::filesystem::create_directories(dir / "program" / "Lng" / "Folder.lng");
    vars->ProgramDir = (dir / "program").string();
    EXPECT_EQ(languageFolders(*vars).size(), 2u);
    // The Italian file is in both folders and appears once, spelt as in the working folder. The
    // text file, the bare ".lng" and the folder named like a language file are left out. Sorting
    // ignores case; by byte value "italiano" would come after "Zulu".
    EXPECT_EQ(languageFileNames(*vars), (std::vector<std::string>{"English.LNG", "italiano.lng", "Zulu.lng"}));

    // The program started in its own folder: that folder counts once.
    vars->ProgramDir = vars->AppDir;
    EXPECT_EQ(languageFolders(*vars).size(), 1u);
}

TEST_F(LanguageTest, NamesThatLeaveTheLanguageFolderAreRefused) {
    // This file really exists one level above Lng, so following the name would show "outside" as
    // the caption.
    writeFile("Outside.lng", "[Main]\nFile=outside\n");
    // Creates the Lng folder, so that the names fail for what they contain and not because there
    // is no folder to search.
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
    // The name is acceptable and the entry exists, but it is a folder and cannot be read as a
    // text. The outcome is the same as for a missing file: French texts and one message.
    std::filesystem::create_directories(dir / "Lng" / "Dir.lng");
    vars->LanguageFile = "Dir.lng";
    auto captions = load();
    EXPECT_EQ(captions["MFichier"], "Fichier");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Language File Not Found !");
}

}  // namespace
}  // namespace analyser
