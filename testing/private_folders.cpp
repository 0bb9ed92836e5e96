// Linked into every test program: before anything else of the program runs, it gets a
// home, configuration, data, state, cache and runtime folders of its own, in one fresh
// folder under the temporary directory, removed with all it holds when the program ends.
// What the toolkit or the programs keep for "the user" (the file dialog's history, the
// settings stores, the instance lock) lands there, never in the home of whoever runs the
// tests, and parallel test programs never share it. The programs and emulators a test
// starts inherit the same folders.
#include "testing/private_folders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Made on first use: the constructor below runs before the static objects of this file
// would be initialised.
std::string& folder() {
    static std::string* const made = new std::string;
    return *made;
}
pid_t g_maker = 0;

// A folder a test left without write or search permission is still removed.
void removeAll(const fs::path& folder) {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored); !ignored && it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder, ignored);
}

void removeFolders() {
    // A forked child that ends through exit() must not take its parent's folders.
    if (::getpid() == g_maker && !folder().empty()) removeAll(folder());
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "test set-up: %s\n", what.c_str());
    std::_Exit(70);
}

// Names the folder a test program made, for the test programs it starts itself (a death
// test's child is the same program run again): they keep their parent's folders and leave
// their removal to it, since they may end without running exit handlers.
constexpr const char* kMadeBy = "DIZUVOZ_TEST_HOME";

// Priority 101: before the static objects of every test file, which may already ask for
// a folder of the user.
__attribute__((constructor(101))) void makeFolders() {
    std::error_code error;
    const char* inherited = std::getenv(kMadeBy);
    const char* home = std::getenv("HOME");
    if (inherited && home && std::string(inherited) == home && fs::is_directory(inherited, error)) {
        folder() = inherited;
        return;
    }
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) fail("no temporary directory: " + error.message());
    std::string pattern = (temporary / "dizuvoz-home-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fail("cannot create a folder like " + pattern);
    folder() = pattern;
    g_maker = ::getpid();
    std::atexit(removeFolders);

    const fs::path root = folder();
    const struct {
        const char* variable;
        fs::path folder;
    } folders[] = {
        {"XDG_CONFIG_HOME", root / ".config"},      {"XDG_DATA_HOME", root / ".local/share"},
        {"XDG_STATE_HOME", root / ".local/state"},  {"XDG_CACHE_HOME", root / ".cache"},
        {"XDG_RUNTIME_DIR", root / ".runtime"},
    };
    ::setenv("HOME", folder().c_str(), 1);
    ::setenv(kMadeBy, folder().c_str(), 1);
    for (const auto& f : folders) {
        fs::create_directories(f.folder, error);
        if (error) fail("cannot create " + f.folder.string() + ": " + error.message());
        ::setenv(f.variable, f.folder.c_str(), 1);
    }
    // The toolkit accepts a runtime folder only when nobody else may enter it.
    ::chmod((root / ".runtime").c_str(), 0700);
}

}  // namespace

namespace testsupport {

const std::string& privateHome() { return folder(); }

}  // namespace testsupport
