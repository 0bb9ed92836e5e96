// The language name of any settings file turned into the file to read: the path is a
// readable file directly inside one of the Lng folders, named as the setting without
// regard to case; a name with a folder part is never looked up, and a plain name of a
// file in a Lng folder is always found. Every value of the settings reads within the INI
// reader's cut (ini_cut.h).
// The folders: a working folder with Lng/English.lng, Lng/Francais.lng, Lng/sub/Inner.lng
// and Outside.lng beside Lng; a program folder with LNG/Deutsch.LNG and Secret.lng beside.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analyser/core/language.h"
#include "analyser/core/settings_file.h"
#include "fuzz/analyser/analyser_file_fuzz.h"
#include "fuzz/settings/ini_cut.h"

using namespace analyser;
using namespace fuzzsupport;
namespace fs = std::filesystem;

namespace {

struct Folders {
    fs::path work, program;
};

const Folders& folders() {
    static const Folders made = [] {
        char pattern[] = "/tmp/fuzz_language_path.XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        const fs::path root = pattern;
        Folders f{root / "work", root / "program"};
        for (const fs::path& dir : {f.work / "Lng" / "sub", f.program / "LNG"}) fs::create_directories(dir);
        for (const fs::path& file : {f.work / "Lng" / "English.lng", f.work / "Lng" / "Francais.lng",
                                     f.work / "Lng" / "sub" / "Inner.lng", f.work / "Outside.lng",
                                     f.program / "LNG" / "Deutsch.LNG", f.program / "Secret.lng"})
            std::ofstream(file) << "[Main]\n";
        // Removed at exit through a copy that outlives the static objects.
        static char made[sizeof pattern];
        std::copy(std::begin(pattern), std::end(pattern), made);
        std::atexit([] { fs::remove_all(made); });
        return f;
    }();
    return made;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Folders& f = folders();
    static auto v = std::make_unique<Variables>();
    *v = freshVariables();
    v->AppDir = f.work.string() + "/";
    v->ProgramDir = f.program.string() + "/";
    const platform::IniFile settings = iniOf(inputText(data, size));
    requireEveryReadWithinTheCut(settings);
    readStartupSettingsFrom(settings, *v);
    const std::string name = v->LanguageFile.str();
    const std::string path = languageFilePath(*v);

    const std::vector<std::string> lngFolders = languageFolders(*v);
    require(lngFolders == std::vector<std::string>{(f.work / "Lng").string(), (f.program / "LNG").string()});
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
    if (!path.empty()) {
        require(plain);
        const fs::path found = path;
        require(std::find(lngFolders.begin(), lngFolders.end(), found.parent_path().string()) != lngFolders.end());
        require(lower(found.filename().string()) == lower(name) && fs::is_regular_file(found));
    }
    const std::string l = lower(name);
    if (plain && (l == "english.lng" || l == "francais.lng" || l == "deutsch.lng")) require(!path.empty());
    return 0;
}
