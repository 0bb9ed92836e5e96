/*
 * Finds language files, reads one and turns it into UTF-8 texts for the program. A load runs from
 * the plain-name check through the folder search to an IniFile; two tables then drive the
 * readings, one giving captions for controls and the other filling v.LangText. Each value passes
 * through the same conversion and length cut. A few captions and one slot are copied from slots
 * filled earlier, so those copies must come after the table loops. The file list uses the same
 * folder search as the load, so both prefer the working folder.
 */
#include "analyser/core/language.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "analyser/core/settings_file.h"
#include "platform/dialogs/message_hook.h"
#include "platform/settings/ini_file.h"

namespace analyser {

using platform::MessageKind;
using platform::showMessage;

namespace {

// Applied after the conversion to UTF-8, because converting can lengthen a value: the single
// Windows-1252 byte E9 becomes the two bytes C3 A9.
constexpr std::size_t kMaxValueChars = 2047;

// Strict UTF-8: no overlong forms, no surrogates (U+D800..DFFF), nothing above U+10FFFF.
// allowCutTail accepts an incomplete sequence at the very end (the value was cut there).
bool isValidUtf8(const std::string& text, bool allowCutTail) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        unsigned char low = 0x80, high = 0xBF;   // range of the first continuation byte
        // The tests for E0, ED, F0 and F4 narrow the range of the second byte, which is how
        // overlong forms, surrogates and values above U+10FFFF are refused. ED must be tested
        // before the general E1..EF case, which would otherwise accept it with the full range.
        // Bytes 80..C1 and F5..FF can't start a character and fall through to false.
        if (c < 0x80) len = 1;
        else if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c == 0xE0) len = 3, low = 0xA0;
        else if (c == 0xED) len = 3, high = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF) len = 3;
        else if (c == 0xF0) len = 4, low = 0x90;
        else if (c == 0xF4) len = 4, high = 0x8F;
        else if (c >= 0xF1 && c <= 0xF3) len = 4;
        else return false;
        for (std::size_t k = 1; k < len; ++k) {
            // The bytes before the end have already passed their checks here. For a text ending in
            // E2 82, k = 1 accepts 82 and k = 2 meets the end, so the answer depends only on
            // whether a cut is allowed.
            if (i + k == text.size()) return allowCutTail;
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

// Writes one to three bytes, so cp must not exceed U+FFFF. The one caller passes Latin-1 values or
// entries of kCp1252High, whose largest is U+FFFD. Example: U+20AC gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 bytes 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Bytes of the incomplete UTF-8 sequence that ends text; 0 when it ends on a whole character.
std::size_t incompleteTailLength(const std::string& text) {
    // Three bytes back are enough, since the longest incomplete sequence is a four-byte character
    // lacking its last byte. With E2 82 at the end, the lead is found at back = 2 and announces 3
    // bytes, so 2 are reported; with E2 82 AC it is found at back = 3 and nothing is missing. The
    // text must already have passed isValidUtf8.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xC0) == 0x80) continue;   // a continuation byte: its lead is further back
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// A value the INI layer cut at its byte limit may end inside a UTF-8 sequence: that tail
// is dropped rather than turning the whole value into Windows-1252.
std::string toUtf8(const std::string& text) {
    // Only a value that reached the reader's limit may end in the middle of a character. A shorter
    // one with an incomplete end is taken as Windows-1252.
    const bool cutByReader = text.size() >= platform::IniFile::kMaxValueLength;
    // The choice is made for the whole value, never per character. Plain ASCII is valid UTF-8 and
    // comes back unchanged. A Windows-1252 E9 followed by the letter q fails, because E9 asks for
    // a continuation byte, and the value is then converted byte by byte.
    if (isValidUtf8(text, cutByReader))
        return cutByReader ? text.substr(0, text.size() - incompleteTailLength(text)) : text;
    std::string out;
    out.reserve(text.size() * 2);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes 80..9F need the table because Windows-1252 differs from Latin-1 there: 80 becomes
        // U+20AC. Other bytes equal their code point. The table gives U+FFFD for the five bytes
        // without a character, so no input makes the conversion fail.
        appendUtf8(out, (c >= 0x80 && c < 0xA0) ? char32_t(kCp1252High[c - 0x80]) : char32_t(c));
    }
    return out;
}

// The length 3 is passed explicitly because a string built from the bare literal would stop at the
// NUL and leave it out of the set. The names "." and ".." contain no separator and so need their
// own tests, while dots inside a longer name are accepted.
bool isPlainFileName(const std::string& name) {
    // Folder separators of either system, and NUL, which would end the path early.
    const std::string forbidden("/\\\0", 3);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(forbidden) == std::string::npos;
}

bool isReadableFile(const std::string& path) {
    std::error_code ec;
    // The regular-file test comes first because access alone would also accept a folder. Errors
    // such as a missing path are put in ec and count as not readable, without an exception.
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Compares the folders themselves and not their spelling, so two paths that reach one folder
    // through a symbolic link match. If the comparison fails, the folders count as different.
    return std::filesystem::equivalent(a, b, ec);
}

// Changes only A..Z and ignores the locale, so the bytes of multi-byte UTF-8 characters in a file
// name stay intact. Names that differ only in the case of an accented letter therefore remain
// different.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool hasLanguageExtension(const std::string& name) {
    // The length must exceed 4, so a file named just ".lng" is not listed, while "A.LNG" is.
    return name.size() > 4 && lowerAscii(name.substr(name.size() - 4)) == ".lng";
}

}  // namespace

// The loader takes section names from the table rows and does not walk this list, so a section
// introduced in a row has to be added here as well.
const char* const kLangSections[10] = {"Main",         "CFG Bands",   "CALIBRATE",    "Generator",     "CFG Colors",
                                       "CFG DDS",      "Capture Form", "CFG COMPORT", "Velocity Form", "Common"};

// The keys must match those in users' language files: changing a letter of one sends its existing
// translations back to the built-in text. A key may serve several targets, as "Frequency" does for
// LabelFrM and GroupBoxC. The array size is fixed in the header, and removing a row without
// lowering it would leave an entry of null pointers for the loader.
const LangCaptionReading kLangCaptions[kLangCaptionReadings] = {
    {"Main", "File", "Fichier", "MFichier", false},
    {"Main", "Open Data .VNA", "Charger Donnees .VNA", "MChargerVna", false},
    {"Main", "Save Data .VNA", "Sauver Donnees .VNA", "MSauverVna", false},
    {"Main", "Save .CSV for Zplots", "Sauver .CSV pour Zplots", "MSauverCSV", false},
    {"Main", "Save to .BMP", "Sauver en .BMP", "MSauverBmp", false},
    {"Main", "Save to .PNG", "Sauver en .PNG", "MSauverPNG", false},
    {"Main", "Exit", "Quitter", "MQuitter", false},
    {"Main", "Modes", "Modes", "MMode", false},
    {"Main", "Antenna", "Antenne", "MAntenne", false},
    {"Main", "Cable Loss", "Perte dans le cable", "MPerte", false},
    {"Main", "Cable Length", "Longueur du cable", "MLongueur", false},
    {"Main", "Transmission", "Transmission", "MTransmission", false},
    {"Main", "Generator", "Generateur", "MGenerateur", false},
    {"Main", "Bands Predefined", "Bandes Predefinis", "MBandespredefinis", false},
    {"Main", "Frequency Extender", "Multiplicateur de frequence", "MModuleMultiplicateur", false},
    {"Main", "Disabled", "Inactif", "MultiplicateurNon", false},
    {"Main", "Trace options", "Tracee optionnels", "MParametres", false},
    {"Main", "Draw 50 ohms line", "Tracer la ligne 50 ohms ( associe a Z, Rs et XS ).", "MTracer50ohms", false},
    {"Main", "Draw vertical Frequency lines", "Tracer les lignes verticales \"Frequences\"", "MTracerFrequences", false},
    {"Main", "Activate M1 to Start", "Activer le Marqueur 1 au demarrage du programme", "MPlacerMarqueur1", false},
    {"Main", "M1 and M2 Enable by Defaut for Band Pedefined", "Positionner M1 et M2 : Valeurs par defaut des bandes predefinis", "M1m2BandeDef", false},
    {"Main", "Configure", "Configurations", "MConfigurations", false},
    {"Main", "Com Port", "Port Serie", "MPortSerie", false},
    {"Main", "Calibrate DDS", "Calibrer la frequence du DDS", "MCalibrerDDS", false},
    {"Main", "Calibrate Ref", "Etalonnage Reflection", "MEtalonnageR1", false},
    {"Main", "Calibrate Tra", "Etalonnage Transmission", "MEtalonnageT1", false},
    {"Main", "Compensate Bug", "Compenser le bug \"step\" du firmware", "Compenserlebugdufirmware", false},
    {"Main", "VNA1 + Stand alone Graphic", "VNA 1 + Afficheur graphique autonome \"USB\"", "VNA11", false},
    {"Main", "Modify Bands Predefined", "Modifier les Bandes Predefinis", "MBandespredefinisS", false},
    {"Main", "Change colors", "Changer les couleurs", "MCouleurs", false},
    {"Main", "Language", "Language", "MLanguage", false},
    {"Main", "Enable Frequancy Extender Menu", "Afficher le Menu \"Multiplicateur de Frequence\"", "EnableFreqExt", false},
    {"Main", "About", "A propos", "MApropos", false},
    {"Main", "Frequency", "Frequence", "LabelFrM", false},
    {"Main", "1 Sweep", "1 Mesure", "BpUneMesure", false},
    {"Main", "Read", "Lecture", "LabelLecture", false},
    {"Main", "Frequency", "Frequence", "GroupBoxC", true},
    {"Main", "of", "De", "LabelfrDe", false},
    {"Main", "to", "a", "LabelFrA", false},
    {"Main", "Steps", "Echantillons", "LabelSamples", false},
    {"Main", "Graphic", "Graphique", "GroupBoxG", true},
    {"Main", "R.L.", "R.L.", "GroupBoxRL", true},
    {"Main", "Scale 30dB", "Echelle 30dB", "Echelle30", false},
    {"Main", "Scale 60dB", "Echelle 60dB", "Echelle60", false},
    {"Main", "Offset", "Decalage", "LabelDecalage", false},
    {"Main", "Marker M1", "Marqueur M1", "TraceM1", false},
    {"Main", "Marker M2", "Marqueur M2", "TraceM2", false},
    {"Main", "SWR Mini", "SWR Mini.", "TraceMini", false},
    {"Main", "Visual", "Visuel.", "LabelVisuel", false},
    {"Main", "Difference M1M2", "Du marqueur 1 a 2 :", "LabelM1aM2", false},
    {"Main", "Band Width", "Largeur de bande", "LabelBW", false},
    {"Main", "Find automatically", "Mesure automatique", "BpMesureAuto", false},
    {"Main", "Meters", "Metres", "LabelMetres", false},
    {"Main", "Velocity Factor", "Facteur velocite :", "LabelVelocite", false},
    {"Main", "Meters to Coef", "L(m) -> Velo.", "BpCoefLong", false},
    {"Main", "Cable Loss dB", "Pertes en dB du cable :", "LabelPerteCable", false},
    {"Main", "Min.", "Mini", "LabelPerteMini", false},
    {"Main", "Avg.", "Moyenne", "LabelPerteMoyenne", false},
    {"Main", "Max.", "Maxi", "LabelPerteMAxi", false},
};

// Rows are stored by slot id, so their order need not follow the enum. "Click12" is read for three
// slots: one translation fills all of them, though the built-in text of CalibrateDoneClickOk
// differs from the other two. The suffix stays outside the translation, so "Img File" serves both
// image filters, giving "Images Graphique (*.BMP)|*.BMP" for one of them.
const LangSlotReading kLangSlotTable[kLangSlotReadings] = {
    {LangSlot::Ok, "Common", "Ok", "Ok", ""},
    {LangSlot::Cancel, "Common", "Cancel", "Annuler", ""},
    {LangSlot::Phase, "Main", "Phase", "Phase", ""},
    {LangSlot::Legend, "Main", "Legend", "Legende", ""},
    {LangSlot::ContinuousSweep, "Main", "x Sweep", "x Mesures", ""},
    {LangSlot::ContinuousStop, "Main", "Stop", "Arreter", ""},
    {LangSlot::ModeAntenna, "Main", "Antenna", "Antenne", ""},
    {LangSlot::ModeLoss, "Main", "Loss", "Pertes", ""},
    {LangSlot::ModeLength, "Main", "Length", "Longueur", ""},
    {LangSlot::ModeTransmission, "Main", "Transmission", "Transmission", ""},
    {LangSlot::OpenVnaTitle, "Main", "Open .VNA", "Charger un fichier au format dizuVOZ", ""},
    {LangSlot::OpenVnaFilter, "Main", "VNA File", "Fichier dizuVOZ", " (*.dizuVOZ)|*.dizuVOZ"},
    {LangSlot::SaveVnaTitle, "Main", "Save .VNA", "Sauver un fichier au format dizuVOZ", ""},
    {LangSlot::SaveCsvTitle, "Main", "Save .CSV", "Sauver un fichier au format CSV pour Zplots", ""},
    {LangSlot::SaveCsvFilter, "Main", "CSV File", "Fichier Zplots", " (*.CSV)|*.CSV"},
    {LangSlot::SaveBmpTitle, "Main", "Save .BMP", "Sauver le graphique en .BMP", ""},
    {LangSlot::SaveBmpFilter, "Main", "Img File", "Images Graphique", " (*.BMP)|*.BMP"},
    {LangSlot::SavePngTitle, "Main", "Save .PNG", "Sauver le graphique en .PNG", ""},
    {LangSlot::SavePngFilter, "Main", "Img File", "Images Graphique", " (*.PNG)|*.PNG"},
    {LangSlot::Print, "Main", "Print", "Imprimer", ""},
    {LangSlot::PrintTitlePrompt, "Main", "TitlePrint", "Titre a Inserer", ""},
    {LangSlot::PrinterTitle, "Main", "PrintSelect", "Selection Imprimante", ""},
    {LangSlot::BandsTitle, "CFG Bands", "Title", "Configuration des bandes predefinis (Mhz) :", ""},
    {LangSlot::BandsBand, "CFG Bands", "Bands", "Bande", ""},
    {LangSlot::BandsRange, "CFG Bands", "Plage", "Plage de mesure", ""},
    {LangSlot::BandsDefaultPosition, "CFG Bands", "Position", "Position par defaut", ""},
    {LangSlot::BandsHelp, "CFG Bands", "Help", "Double Click sur la case a modifier.", ""},
    {LangSlot::BandsStart, "CFG Bands", "Begin", "Debut", ""},
    {LangSlot::BandsStop, "CFG Bands", "End", "Fin", ""},
    {LangSlot::BandsMarker1, "CFG Bands", "Mark 1", "Marqueur 1", ""},
    {LangSlot::BandsMarker2, "CFG Bands", "Mark 2", "Marqueur 2", ""},
    {LangSlot::CalibrateTransmissionTitle, "CALIBRATE", "Title1", "Calibration Transmission :", ""},
    {LangSlot::CalibrateTransmissionConnect, "CALIBRATE", "Make1", "Reliez au plus court DUT et DET,", ""},
    {LangSlot::CalibrateClickOk, "CALIBRATE", "Click12", "puis cliquez sur Ok.", ""},
    {LangSlot::CalibrateReflectionTitle, "CALIBRATE", "Title2", "Calibration Reflexion :", ""},
    {LangSlot::CalibrateReflectionDisconnect, "CALIBRATE", "Make2", "Retirez toute connection entre DUT et DET,", ""},
    {LangSlot::CalibrateUnusedClickOk, "CALIBRATE", "Click12", "puis cliquez sur Ok.", ""},
    {LangSlot::CalibrateDoneTitle, "CALIBRATE", "Title3", "Operations Terminees.", ""},
    {LangSlot::CalibrateUnusedCalibrated, "CALIBRATE", "Make3", "Votre DizuVOZ est calibree.", ""},
    {LangSlot::CalibrateDoneClickOk, "CALIBRATE", "Click12", "Cliquez sur Ok pour terminer.", ""},
    {LangSlot::ColoursTitle, "CFG Colors", "Title", "Definition des couleurs :", ""},
    {LangSlot::ColoursCurves, "CFG Colors", "Curves", "Courbes", ""},
    {LangSlot::ColoursOthers, "CFG Colors", "The Rest", "Le Reste", ""},
    {LangSlot::ColoursScreen, "CFG Colors", "Screen", "Ecran", ""},
    {LangSlot::ColoursImageFile, "CFG Colors", "BMP", "BMP", ""},
    {LangSlot::ColoursPrinter, "CFG Colors", "Printer", "Impression", ""},
    {LangSlot::ColoursBackground, "CFG Colors", "Bottom", "Fond", ""},
    {LangSlot::ColoursFrame, "CFG Colors", "Frame", "Cadre", ""},
    {LangSlot::ColoursOhms, "CFG Colors", "Ohms", "Ohms", ""},
    {LangSlot::ColoursMarker1, "CFG Colors", "Mark 1", "Marqueur 1", ""},
    {LangSlot::ColoursMarker2, "CFG Colors", "Mark 2", "Marqueur 2", ""},
    {LangSlot::ColoursSwrMini, "CFG Colors", "Swr Mini", "SWR Mini", ""},
    {LangSlot::ColoursHint, "CFG Colors", "Click1", "Cliquez sur les couleurs pour en changer.", ""},
    {LangSlot::DdsTitle, "CFG DDS", "Title", "Calibrage du DDS :", ""},
    {LangSlot::DdsFrequency, "CFG DDS", "Frequency", "Frequence", ""},
    {LangSlot::DdsCorrection, "CFG DDS", "Correction", "Correction", ""},
    {LangSlot::GeneratorTitle, "Generator", "Title", "Generateur", ""},
    {LangSlot::GeneratorClose, "Generator", "Exit", "Fermer", ""},
    {LangSlot::EntryFrequencyTitle, "Capture Form", "Title Freq", "Frequence en Mhz", ""},
    {LangSlot::EntryLengthTitle, "Capture Form", "Title Length", "Longueur du cable en metres.", ""},
    {LangSlot::PortSearch, "CFG COMPORT", "Automatic search", "Recherche Automatique", ""},
    {LangSlot::PortSearching, "CFG COMPORT", "look for current", "Recherche en cours....", ""},
    {LangSlot::PortGroup, "CFG COMPORT", "DizuVOZ ComPort", "Port Serie du DizuVOZ", ""},
    {LangSlot::PortNoInstrument, "CFG COMPORT", "No DizuVOZ", "DizuVOZ introuvable !", ""},
    {LangSlot::PortFiltering, "CFG COMPORT", "Filtering", "Filtrage", ""},
    {LangSlot::VelocityTitle, "Velocity Form", "Title", "Facteurs de Velocitees usuels :", ""},
    {LangSlot::VelocityFactor, "Velocity Form", "Factor", "Facteur", ""},
    {LangSlot::VelocityNotes, "Velocity Form", "Notes", "Notes", ""},
    {LangSlot::VelocityHint, "Velocity Form", "Click1", "Cliquez sur la case a editer, a modifier, ou correspondant a votre choix.", ""},
};

std::vector<std::string> languageFolders(const Variables& v) {
    std::vector<std::string> folders;
    // This order sets the priority for both the file lookup and the file list, since each goes
    // through the result from front to back.
    for (const std::string* base : {&v.AppDir, &v.ProgramDir}) {
        if (base->empty()) continue;
        const std::string folder = resolveFileNoCase(*base, kLanguageFolder);
        if (!isDirectory(folder)) continue;
        bool known = false;
        // Both bases can lead to the same folder, for instance when the program runs from its own
        // folder; it is then kept once.
        for (const auto& f : folders) known = known || sameFolder(f, folder);
        if (!known) folders.push_back(folder);
    }
    return folders;
}

std::string languageFilePath(const Variables& v) {
    const std::string& name = v.LanguageFile.str();
    // Checked before the name is joined to a folder, so a refused name causes no file access. The
    // empty result is what LoadLanguage takes as not found.
    if (!isPlainFileName(name)) return {};
    for (const std::string& folder : languageFolders(v)) {
        const std::string path = resolveFileNoCase(folder, name);
        // An unreadable match doesn't end the search: the next folder may still hold a usable file
        // of that name.
        if (isReadableFile(path)) return path;
    }
    return {};
}

std::vector<std::string> languageFileNames(const Variables& v) {
    std::vector<std::string> names;
    for (const std::string& folder : languageFolders(v)) {
        std::error_code ec;
        // The error_code forms keep an unreadable folder from throwing. Such a folder adds no
        // names, and an error midway ends that folder but keeps the names already found; ec is
        // fresh for each folder.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!hasLanguageExtension(name) || !isReadableFile(it->path().string())) continue;
            bool known = false;
            // Because the working folder is listed first, its spelling is already in names when
            // the program's folder is reached. Two files in one folder that differ only in ASCII
            // case also become one entry, the one the iterator returns first.
            for (const auto& n : names) known = known || lowerAscii(n) == lowerAscii(name);
            if (!known) names.push_back(name);
        }
    }
    // Comparing lower-case copies puts "german.lng" before "Zulu.lng"; plain byte order would
    // place every capital first.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowerAscii(a), lb = lowerAscii(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::vector<ControlCaption> LoadLanguage(Variables& v) {
    const std::string path = languageFilePath(v);
    const bool found = !path.empty();
    // Reported here and not in loadLanguageFrom, which continues with the built-in texts. The load
    // still runs after the message, so v.LangText is filled in either case.
    if (!found) showMessage(MessageKind::Error, "Language File Not Found !");
    // Without a usable file every reading takes its built-in text: an empty file has no keys.
    return loadLanguageFrom(found ? platform::IniFile(path) : platform::IniFile::fromText({}, {}), v);
}

std::vector<ControlCaption> loadLanguageFrom(const platform::IniFile& ini, Variables& v) {
    // The conversion comes before the cut, so the limit applies to the final UTF-8 text. Built-in
    // texts take the same path; they are ASCII and pass the conversion unchanged.
    auto read = [&](const char* section, const char* key, const char* builtIn) {
        return ShortText::cut(toUtf8(ini.readString(section, key, builtIn)), kMaxValueChars);
    };

    std::vector<ControlCaption> captions;
    // The 5 are the captions appended after the loop: MImprimer, the three phase controls and
    // BpMesureBoucle.
    captions.reserve(kLangCaptionReadings + 5);
    for (const auto& reading : kLangCaptions) {
        const std::string text = read(reading.section, reading.key, reading.builtIn);
        // A framed caption gets its blanks and colon here, so "Frequence" becomes " Frequence : "
        // and language files hold just the word.
        captions.push_back({reading.control, reading.framed ? " " + text + " : " : text});
    }
    // The suffix is added after the cut, so a long translation can't push the filter pattern off
    // the end.
    for (const auto& reading : kLangSlotTable)
        v.LangText[reading.slot] = read(reading.section, reading.key, reading.builtIn) + reading.suffix;
    // This slot has no row in the table; together with the 69 rows it completes the 70 slots. The
    // copy must follow the loop, or it would take the filter text of the previous load.
    v.LangText[LangSlot::SaveVnaFilter] = v.LangText[LangSlot::OpenVnaFilter];

    // These captions reuse slot texts that other code also reads, so a control and its slot show
    // the same wording. They too depend on the loop having run.
    captions.push_back({"MImprimer", v.LangText[LangSlot::Print]});
    for (const char* control : {"LabelPhaseM", "TracePhase", "MPhase"})
        captions.push_back({control, v.LangText[LangSlot::Phase]});
    // Nothing here looks at whether a sweep is running: the caption returned is the idle one, and
    // the ContinuousStop text is left in its slot.
    captions.push_back({"BpMesureBoucle", v.LangText[LangSlot::ContinuousSweep]});
    return captions;
}

}  // namespace analyser
