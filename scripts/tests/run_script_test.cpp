// scripts/run as a user runs it, in a folder laid out as the repository is: the script and
// the load list are the repository's, the emulators are the built ones, and the program is
// a stand-in, a small shell script that notes what it was given, then ends at once or
// waits to be ended. install-deps and cmake are stand-ins that only note that they ran, so
// nothing is installed or built.
#include "emulators/dizuvoz/load_model.h"
#include "testing/temp_dir.h"
#include "testing/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Under Xvfb the script waits for the server to start; everything else takes a moment.
constexpr std::chrono::milliseconds kScriptBound{30000};

const char* const kStandIn = R"sh(#!/bin/sh
# Stands in for the program: notes what it was given, then ends at once or when ended.
{
  echo "display=${DISPLAY:-}"
  echo "folder=$(pwd)"
  echo "extra ports=${EXTRA_SERIAL_PORTS:-}"
  if [ -c "$STAND_IN_PORT" ]; then echo "port=terminal"; fi
} >"$STAND_IN_NOTES.part"
mv "$STAND_IN_NOTES.part" "$STAND_IN_NOTES"
[ "$STAND_IN_ENDS" = at-once ] && exit 0
exec sleep 60
)sh";

const char* const kNoteThatItRan = R"sh(#!/bin/sh
touch "$STAND_IN_RAN.$(basename "$0")"
)sh";

struct Demo {
    std::string program;      // its working folder is build/run-<program>
    std::string argument;     // of scripts/run; the analyser's demo is the one without
    std::string binary;       // the program under build/release
    std::string port;         // the peer's link in the working folder
};

const Demo kAnalyser{"analyser", "", "analyser/ui/Divo_dizuVOZ", "dizuvoz-port"};
const Demo kViewer{"viewer", "viewer", "viewer/ui/deziru-vna", "dizuvoz-port"};
const Demo kUploader{"uploader", "uploader", "uploader/ui/Viverav", "avr-target"};

class RunScript : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "scripts");
        fs::create_symlink(fs::path(SOURCE_DIR) / "scripts/run", root / "scripts/run");
        fs::create_symlink(fs::path(SOURCE_DIR) / "emulators", root / "emulators");
        writeExecutable(root / "scripts/install-deps", kNoteThatItRan);
        writeExecutable(root / "bin/cmake", kNoteThatItRan);
        const fs::path build = root / "build/release";
        fs::create_directories(build / "emulators/dizuvoz");
        fs::create_directories(build / "emulators/avrboot");
        fs::create_symlink(DIZUVOZ_EMULATOR, build / "emulators/dizuvoz/dizuvoz-emulator");
        fs::create_symlink(AVRBOOT_EMULATOR, build / "emulators/avrboot/avrboot-emulator");
        for (const Demo* demo : {&kAnalyser, &kViewer, &kUploader}) writeExecutable(build / demo->binary, kStandIn);
        endCase();
    }

    void TearDown() override { endCase(); }

    // Ends what a failed case left running and removes what a case wrote, so that the next
    // case starts as a fresh checkout does.
    void endCase() {
        if (script > 0 && !status) {
            ::kill(-script, SIGKILL);
            ::waitpid(script, nullptr, 0);
        }
        for (int pid : leftovers()) ::kill(pid, SIGKILL);
        for (const char* written : {"tmp", "program-notes", "ran.install-deps", "ran.cmake", "build/run-analyser",
                                    "build/run-viewer", "build/run-uploader"}) {
            fs::remove_all(root / written);
        }
        fs::create_directories(temporary);
        script = 0;
        status.reset();
    }

    static void writeExecutable(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }

    // Starts the script in a process group of its own, as a shell starts a command.
    // display: the DISPLAY it finds (none: it has to start Xvfb). load: DIZUVOZ_LOAD.
    void start(const Demo& demo, bool programEndsAtOnce, std::optional<std::string> display,
               std::optional<std::string> load = std::nullopt) {
        const std::string work = (root / "build" / ("run-" + demo.program)).string();
        std::vector<std::string> env;
        const auto setHere = [](const std::string& entry) {
            const char* const names[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "DIZUVOZ_LOAD=", "TMPDIR=", "PATH="};
            return std::any_of(std::begin(names), std::end(names),
                               [&](const char* name) { return entry.rfind(name, 0) == 0; });
        };
        for (char** e = environ; *e; ++e) {
            if (!setHere(*e)) env.emplace_back(*e);
        }
        env.push_back("PATH=" + (root / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
        env.push_back("TMPDIR=" + temporary.string());
        if (display) env.push_back("DISPLAY=" + *display);
        if (load) env.push_back("DIZUVOZ_LOAD=" + *load);
        env.push_back("STAND_IN_ENDS=" + std::string(programEndsAtOnce ? "at-once" : "when-ended"));
        env.push_back("STAND_IN_NOTES=" + notes.string());
        env.push_back("STAND_IN_PORT=" + work + "/" + demo.port);
        env.push_back("STAND_IN_RAN=" + (root / "ran").string());

        const std::string run = (root / "scripts/run").string();
        std::vector<std::string> args{run};
        if (!demo.argument.empty()) args.push_back(demo.argument);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        ASSERT_EQ(posix_spawn(&script, run.c_str(), &files, &attributes, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
    }

    // The script's exit status (128 + n when signal n ended it); empty while it runs on.
    std::optional<int> finish() {
        testsupport::waitUntil([&] {
            int raw = 0;
            if (::waitpid(script, &raw, WNOHANG) != script) return false;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return true;
        }, kScriptBound);
        return status;
    }

    bool programStarted() {
        return testsupport::waitUntil([&] { return fs::exists(notes); }, kScriptBound);
    }

    std::string read(const fs::path& path) const {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    // Processes whose command line names this test's folder: the emulators, the stand-in,
    // xvfb-run and its server (whose authority file lies in the test's TMPDIR).
    std::vector<int> leftovers() const {
        std::vector<int> found;
        const std::string mark = fs::path(dir.path()).filename().string();
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            if (commandLine(std::stoi(name)).find(mark) != std::string::npos) found.push_back(std::stoi(name));
        }
        return found;
    }

    // Empty for a process that ended after the listing: reading its file then fails with
    // ESRCH, which the stream library turns into an exception.
    static std::string commandLine(int pid) {
        std::string line;
        const int file = ::open(("/proc/" + std::to_string(pid) + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) return line;
        char chunk[4096];
        for (ssize_t got; (got = ::read(file, chunk, sizeof chunk)) > 0;) line.append(chunk, static_cast<size_t>(got));
        ::close(file);
        std::replace(line.begin(), line.end(), '\0', ' ');
        return line;
    }

    // Every process the script started ends with it. The script waits for the program (or
    // xvfb-run) and the peer; xvfb-run's X server may take a moment after xvfb-run ended it.
    void expectNothingLeft() {
        std::vector<int> left;
        EXPECT_TRUE(testsupport::waitUntil([&] { return (left = leftovers()).empty(); }, 5000ms))
            << left.size() << " processes left, the first " << left.front() << ": " << commandLine(left.front());
        EXPECT_TRUE(fs::is_empty(temporary)) << "something left in the temporary folder";
    }

    std::string said() const { return read(output) + read(errors); }

    testsupport::TempDir dir{"run-script-test"};
    fs::path root{dir.path()};
    fs::path temporary = root / "tmp";
    fs::path notes = root / "program-notes";
    fs::path output = root / "output";
    fs::path errors = root / "errors";
    pid_t script = 0;
    std::optional<int> status;
};

// The program ends by itself (File › Exit, the close button): the script ends the peer
// and ends with status 0, with a display and without one (under Xvfb).
TEST_F(RunScript, ProgramsOwnEndEndsThePeerWithStatusZero) {
    struct Case { const Demo* demo; bool display; std::optional<std::string> load; };
    const Case cases[] = {{&kAnalyser, true, std::nullopt}, {&kViewer, true, "through"},
                          {&kUploader, true, std::nullopt},  {&kAnalyser, false, "open"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo->program + (c.display ? "" : " under Xvfb"));
        start(*c.demo, true, c.display ? std::optional<std::string>(":71") : std::nullopt, c.load);
        const auto result = finish();
        ASSERT_TRUE(result) << "the script ended: " << said();
        EXPECT_EQ(*result, 0) << said();
        const std::string programNotes = read(notes);
        EXPECT_NE(programNotes.find("port=terminal"), std::string::npos) << "the peer serves when the program starts";
        if (c.display) EXPECT_NE(programNotes.find("display=:71\n"), std::string::npos) << programNotes;
        else EXPECT_EQ(programNotes.find("display=\n"), std::string::npos) << "xvfb-run gives the display";
        if (c.demo != &kUploader) {
            const fs::path work = root / "build" / ("run-" + c.demo->program);
            const std::string load = c.load.value_or("antenna");
            EXPECT_EQ(read(work / "load"), load + "\n");
            EXPECT_NE(read(work / "emulator.log").find(", load " + load + "\n"), std::string::npos);
        }
        expectNothingLeft();
        endCase();
    }
}

// The script is ended while the program runs (Ctrl+C reaches its whole group, as in a
// terminal): it ends the program and the peer, and under Xvfb xvfb-run still cleans up.
TEST_F(RunScript, EndingTheScriptEndsEverythingItStarted) {
    struct Case { int signal; bool wholeGroup; bool display; int status; };
    const Case cases[] = {{SIGINT, true, true, 130}, {SIGTERM, false, true, 143}, {SIGHUP, false, true, 129},
                          {SIGTERM, false, false, 143}, {SIGINT, true, false, 130}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.display ? "" : " under Xvfb"));
        start(kAnalyser, false, c.display ? std::optional<std::string>(":71") : std::nullopt);
        ASSERT_TRUE(programStarted()) << said();
        ::kill(c.wholeGroup ? -script : script, c.signal);
        const auto result = finish();
        ASSERT_TRUE(result) << "the script ended: " << said();
        EXPECT_EQ(*result, c.status) << said();
        expectNothingLeft();
        endCase();
    }
}

// A wrong program or load name is refused before anything is installed, built or started,
// with the names there are.
TEST_F(RunScript, UnknownNamesAreRefusedBeforeAnythingStarts) {
    const Demo unknownProgram{"oscilloscope", "oscilloscope", "", ""};
    struct Case { const Demo* demo; std::optional<std::string> load; std::vector<std::string> named; };
    const Case cases[] = {{&unknownProgram, std::nullopt, {"analyser", "viewer", "uploader"}},
                          {&kAnalyser, "dummy", dizuvoz::loadNames()},
                          {&kViewer, "Open", dizuvoz::loadNames()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo->program + " " + c.load.value_or(""));
        start(*c.demo, true, ":71", c.load);
        const auto result = finish();
        ASSERT_TRUE(result);
        EXPECT_NE(*result, 0);
        const std::string message = read(errors);
        for (const auto& name : c.named) EXPECT_NE(message.find(name), std::string::npos) << name << " in " << message;
        EXPECT_FALSE(fs::exists(root / "ran.install-deps"));
        EXPECT_FALSE(fs::exists(root / "ran.cmake"));
        EXPECT_FALSE(fs::exists(root / "build/run-analyser"));
        EXPECT_FALSE(fs::exists(root / "build/run-viewer"));
        EXPECT_FALSE(fs::exists(notes));
        expectNothingLeft();
        endCase();
    }
}

}  // namespace
