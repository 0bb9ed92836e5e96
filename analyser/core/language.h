#pragma once
// Language files: Lng/<LanguageFile> below the working directory, INI syntax, whose keys
// are English texts and whose values are the translations. The program's texts are
// built in in French; every reading whose key the file lacks takes the French text.
//
// One load sets all 70 LangText slots and gives the captions of the main window's
// controls (by objectName). Section and key names match without regard to case; a value
// is the text after the first '=', without surrounding blanks, at most 2047 characters;
// an empty value is an empty text. Values that are not UTF-8 are read as Windows-1252
// (the code page the files were written in).
#include <string>
#include <vector>

#include "variables.h"

namespace analyser {

inline constexpr const char* kLanguageFolder = "Lng";
inline constexpr const char* kDefaultLanguageFile = "English.lng";

// A reading that sets a main-window caption directly.
struct LangCaptionReading {
    const char* section;
    const char* key;
    const char* builtIn;     // French
    const char* control;     // objectName of the control
    bool framed;             // group box caption: " " + text + " : "
};

// A reading that fills a LangText slot (slot 13 is no reading: it copies slot 11).
struct LangSlotReading {
    int slot;
    const char* section;
    const char* key;
    const char* builtIn;     // French
    const char* suffix;      // fixed text appended (file-dialog filters), or ""
};

inline constexpr int kLangCaptionReadings = 59;
inline constexpr int kLangSlotReadings = 69;
extern const LangCaptionReading kLangCaptions[kLangCaptionReadings];
extern const LangSlotReading kLangSlotTable[kLangSlotReadings];
// The ten sections, in reading order.
extern const char* const kLangSections[10];

struct ControlCaption {
    std::string control;     // objectName
    std::string text;
};

// Sets every LangText slot from the file named by v.LanguageFile (in the folder Lng of
// v.AppDir, both found without regard to case) and returns every main-window caption:
// the 59 direct readings, then MImprimer (slot 20), LabelPhaseM, TracePhase and MPhase
// (slot 2), and BpMesureBoucle (slot 4).
// A missing or unreadable file, or a name that is not a plain file name, shows
// "Language File Not Found !" (error) through the message hook; every text is then French.
std::vector<ControlCaption> LoadLanguage(Variables& v);

// The path LoadLanguage reads (empty when LanguageFile is not a plain file name).
std::string languageFilePath(const Variables& v);

}  // namespace analyser
