#pragma once
// Language files: INI-syntax files whose keys are English texts and whose values are the
// translations. The program's texts are built in in French; every reading whose key the
// file lacks takes the French text.
//
// Where they are found: the folder Lng of the working folder (v.AppDir) first, then the
// folder Lng installed beside the program (v.ProgramDir), folder and file names matched
// without regard to case. LanguageFile must be a plain file name: a name with a folder
// part ("/", "\\", "..") is never looked up, so a settings file cannot point outside Lng.
//
// One load sets all 70 LangText slots and gives the captions of the main window's
// controls (by objectName). Section and key names match without regard to case; a value
// is the text after the first '=', without surrounding blanks, at most 2047 characters;
// an empty value is an empty text. Values are UTF-8 when they are strictly valid UTF-8
// (no overlong forms, surrogates or code points above U+10FFFF); any other value is read
// as Windows-1252 (the code page the files were written in); a UTF-8 value that the
// 2047-byte limit of the INI reader cut inside a character loses that character only.
// Every text handed out is UTF-8 and is meant as plain text: windows must show it as
// such, never as rich text.
#include <string>
#include <vector>

#include "analyser/core/variables.h"
#include "platform/settings/ini_file.h"

namespace analyser {

inline constexpr const char* kLanguageFolder = "Lng";
inline constexpr const char* kDefaultLanguageFile = "English.lng";

// The LangText slots, named for what each text is shown as: V.LangText[LangSlot::Ok].
// The loader's table (kLangSlotTable) gives each its section, key and French text.
struct LangSlot {
    enum Id : int {
        Ok,                             // OK buttons of the dialogs
        Cancel,                         // Cancel buttons of the dialogs
        Phase,                          // phase captions of the main window; the graph's phase scale
        Legend,                         // graph legend, followed by " :"
        ContinuousSweep,                // BpMesureBoucle while not sweeping; F12 starts only then
        ContinuousStop,                 // BpMesureBoucle while sweeping continuously
        ModeAntenna,                    // mode names, in the order of the measuring modes
        ModeLoss,
        ModeLength,
        ModeTransmission,
        OpenVnaTitle,                   // data file open dialog: title, filter
        OpenVnaFilter,
        SaveVnaTitle,                   // data file save dialog: title, filter (a copy of OpenVnaFilter)
        SaveVnaFilter,
        SaveCsvTitle,                   // CSV save dialog
        SaveCsvFilter,
        SaveBmpTitle,                   // image save dialogs
        SaveBmpFilter,
        SavePngTitle,
        SavePngFilter,
        Print,                          // MImprimer; caption of the print-title prompt
        PrintTitlePrompt,               // text of the print-title prompt
        PrinterTitle,                   // printer window
        BandsTitle,                     // bands window: labels, then the grid's column headings
        BandsBand,
        BandsRange,
        BandsDefaultPosition,
        BandsHelp,
        BandsStart,
        BandsStop,
        BandsMarker1,
        BandsMarker2,
        CalibrateTransmissionTitle,     // calibration window: title and first line, transmission
        CalibrateTransmissionConnect,
        CalibrateClickOk,               // second line, transmission and reflection
        CalibrateReflectionTitle,       // title and first line, reflection
        CalibrateReflectionDisconnect,
        CalibrateUnusedClickOk,         // read but shown by no window
        CalibrateDoneTitle,             // title after a calibration sweep
        CalibrateUnusedCalibrated,      // read but shown by no window
        CalibrateDoneClickOk,           // second line after a calibration sweep
        ColoursTitle,                   // colour window: title, column groups, column headings,
        ColoursCurves,                  // row labels, hint
        ColoursOthers,
        ColoursScreen,
        ColoursImageFile,
        ColoursPrinter,
        ColoursBackground,
        ColoursFrame,
        ColoursOhms,
        ColoursMarker1,
        ColoursMarker2,
        ColoursSwrMini,
        ColoursHint,
        DdsTitle,                       // DDS window labels
        DdsFrequency,
        DdsCorrection,
        GeneratorTitle,                 // generator window: title, close button
        GeneratorClose,
        EntryFrequencyTitle,            // entry window title: a frequency, a cable length
        EntryLengthTitle,
        PortSearch,                     // port window: search button idle and searching,
        PortSearching,                  // group box, no instrument found, filter label
        PortGroup,
        PortNoInstrument,
        PortFiltering,
        VelocityTitle,                  // velocity window: title, column headings, hint
        VelocityFactor,
        VelocityNotes,
        VelocityHint,
        Count
    };
};
static_assert(LangSlot::Count == kLangSlots);

// The slot of the name of measuring mode 0..3 (antenna, cable loss, cable length, transmission).
constexpr LangSlot::Id modeNameSlot(int modeIndex) {
    return static_cast<LangSlot::Id>(LangSlot::ModeAntenna + modeIndex);
}

// A reading that sets a main-window caption directly.
struct LangCaptionReading {
    const char* section;
    const char* key;
    const char* builtIn;     // French
    const char* control;     // objectName of the control
    bool framed;             // group box caption: " " + text + " : "
};

// A reading that fills a LangText slot (SaveVnaFilter is no reading: it copies OpenVnaFilter).
struct LangSlotReading {
    LangSlot::Id slot;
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

// Sets every LangText slot from the file named by v.LanguageFile and returns every
// main-window caption, each to be set on the control of that objectName (a menu's title,
// an action's, button's or label's text, a group box's title):
// the 59 direct readings in table order, then MImprimer (Print), LabelPhaseM,
// TracePhase and MPhase (Phase), and BpMesureBoucle (ContinuousSweep).
// Every load sets every target, so loading another file never leaves texts of the last.
// A missing or unreadable file, or a name that is not a plain file name, shows
// "Language File Not Found !" (error) through the message hook, once; every text is then
// French and v.LanguageFile keeps the name it had.
std::vector<ControlCaption> LoadLanguage(Variables& v);
// The same from a language file already read (no message).
std::vector<ControlCaption> loadLanguageFrom(const platform::IniFile& ini, Variables& v);

// The existing Lng folders, in search order (working folder's, then the program's), each
// once. Empty: the language window reports its folder missing.
std::vector<std::string> languageFolders(const Variables& v);

// The file LoadLanguage reads: the first folder's file named v.LanguageFile. Empty when
// the name is not a plain file name or no folder holds a readable file of that name.
std::string languageFilePath(const Variables& v);

// What the language window lists: the names (without folder) of the readable "*.lng"
// files of every Lng folder, extension matched without regard to case, each name once
// (the working folder's spelling wins), sorted by name without regard to case.
std::vector<std::string> languageFileNames(const Variables& v);

}  // namespace analyser
