// scripts/run as a user runs it, in a folder laid out as the repository is: the script and
// the load list are the repository's, the emulators are the built ones, and the program is
// a stand-in, a small shell script that notes what it was given, then ends at once or
// waits to be told to end (or to be ended). install-deps and cmake are stand-ins that note
// that they ran, so nothing is installed or built; one of them may wait, as a long build does.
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
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Under Xvfb the script waits for the server to start; everything else takes a moment.
constexpr std::chrono::milliseconds kScriptBound{30000};

const char* const kStandIn = R"sh(#!/bin/sh
# Stands in for the program: notes what it was given, then ends at once, or with status 0
# when told to (a file beside its notes), or when ended.
{
  echo "display=${DISPLAY:-}"
  echo "folder=$(pwd)"
  echo "extra ports=${EXTRA_SERIAL_PORTS:-}"
  if [ -c "$STAND_IN_PORT" ]; then echo "port=terminal"; fi
} >"$STAND_IN_NOTES.part"
mv "$STAND_IN_NOTES.part" "$STAND_IN_NOTES"
[ "$STAND_IN_ENDS" = at-once ] && exit 0
for _ in $(seq 600); do
  [ -e "$STAND_IN_NOTES.end" ] && exit 0
  sleep 0.1
done
exit 1
)sh";

// The one named in STAND_IN_WAITS then waits (up to a minute) to be ended; Ctrl+C makes it
// fail, as it makes a build tool stop with an error.
const char* const kNoteThatItRan = R"sh(#!/bin/sh
touch "$STAND_IN_RAN.$(basename "$0")"
if [ "$STAND_IN_WAITS" = "$(basename "$0")" ]; then
  trap 'exit 1' INT
  for _ in $(seq 600); do sleep 0.1; done
fi
exit 0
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

// One run of scripts/run, with what it said.
struct Script {
    fs::path output, errors;
    pid_t pid = 0;
    std::optional<int> status;  // 128 + n when signal n ended it; empty while it runs on
};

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
        for (Script* run : {&first, &second}) {
            if (run->pid > 0 && !run->status) {
                ::kill(-run->pid, SIGKILL);
                ::waitpid(run->pid, nullptr, 0);
            }
            run->pid = 0;
            run->status.reset();
        }
        for (int pid : leftovers()) ::kill(pid, SIGKILL);
        for (const char* written : {"tmp", "notes", "ran.install-deps", "ran.cmake", "build/run-analyser",
                                    "build/run-viewer", "build/run-uploader"}) {
            fs::remove_all(root / written);
        }
        fs::create_directories(temporary);
        fs::create_directories(root / "notes");
        standInThatWaits.clear();
    }

    static void writeExecutable(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }

    // Starts the script in a process group of its own, as a shell starts a command.
    // display: the DISPLAY it finds (none: it has to start Xvfb). load: DIZUVOZ_LOAD.
    void start(Script& run, const Demo& demo, bool programEndsAtOnce, std::optional<std::string> display,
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
        env.push_back("STAND_IN_NOTES=" + notesOf(demo).string());
        env.push_back("STAND_IN_PORT=" + work + "/" + demo.port);
        env.push_back("STAND_IN_RAN=" + (root / "ran").string());
        env.push_back("STAND_IN_WAITS=" + standInThatWaits);

        const std::string script = (root / "scripts/run").string();
        std::vector<std::string> args{script};
        if (!demo.argument.empty()) args.push_back(demo.argument);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, run.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, run.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        ASSERT_EQ(posix_spawn(&run.pid, script.c_str(), &files, &attributes, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
    }

    // The script's exit status (128 + n when signal n ended it); empty while it runs on.
    std::optional<int> finish(Script& run) {
        testsupport::waitUntil([&] {
            int raw = 0;
            if (::waitpid(run.pid, &raw, WNOHANG) != run.pid) return false;
            run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return true;
        }, kScriptBound);
        return run.status;
    }

    // What the demo's stand-in program noted when it started; beside it, the file that
    // tells it to end.
    fs::path notesOf(const Demo& demo) const { return root / "notes" / demo.program; }

    bool programStarted(const Demo& demo) {
        return testsupport::waitUntil([&] { return fs::exists(notesOf(demo)); }, kScriptBound);
    }

    void tellProgramToEnd(const Demo& demo) { std::ofstream(notesOf(demo).string() + ".end"); }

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

    // Whether one of the process's descriptors is open on a demo's lock file.
    static bool holdsTheDemoLock(int pid) {
        const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
        std::error_code gone;
        for (fs::directory_iterator it(descriptors, gone), end; !gone && it != end; it.increment(gone)) {
            if (fs::read_symlink(it->path(), gone).filename() == "demo.lock") return true;
        }
        return false;
    }

    // Every process the script started ends with it. The script waits for the program (or
    // xvfb-run) and the peer; xvfb-run's X server may take a moment after xvfb-run ended it.
    void expectNothingLeft() {
        std::vector<int> left;
        EXPECT_TRUE(testsupport::waitUntil([&] { return (left = leftovers()).empty(); }, 5000ms))
            << left.size() << " processes left, the first " << left.front() << ": " << commandLine(left.front());
        EXPECT_TRUE(fs::is_empty(temporary)) << "something left in the temporary folder";
    }

    std::string said(const Script& run) const { return read(run.output) + read(run.errors); }

    testsupport::TempDir dir{"run-script-test"};
    fs::path root{dir.path()};
    fs::path temporary = root / "tmp";
    Script first{root / "output", root / "errors", 0, std::nullopt};
    Script second{root / "output-2", root / "errors-2", 0, std::nullopt};  // a run beside the first
    std::string standInThatWaits;                         // of install-deps and cmake, by name
};

// The program ends by itself (File › Exit, the close button): the script ends the peer
// and ends with status 0, with a display and without one (under Xvfb).
TEST_F(RunScript, ProgramsOwnEndEndsThePeerWithStatusZero) {
    struct Case { const Demo* demo; bool display; std::optional<std::string> load; };
    const Case cases[] = {{&kAnalyser, true, std::nullopt}, {&kViewer, true, "through"},
                          {&kUploader, true, std::nullopt},  {&kAnalyser, false, "open"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo->program + (c.display ? "" : " under Xvfb"));
        start(first, *c.demo, true, c.display ? std::optional<std::string>(":71") : std::nullopt, c.load);
        const auto result = finish(first);
        ASSERT_TRUE(result) << "the script ended: " << said(first);
        EXPECT_EQ(*result, 0) << said(first);
        const std::string programNotes = read(notesOf(*c.demo));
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

// The script is ended while the program runs, or while it builds (Ctrl+C reaches its whole
// group, as in a terminal): it ends the program and the peer, or the build, at once and with
// the signal's status; under Xvfb xvfb-run still cleans up.
TEST_F(RunScript, EndingTheScriptEndsEverythingItStarted) {
    struct Case { int signal; bool wholeGroup; bool display; int status; bool duringTheBuild; };
    const Case cases[] = {{SIGINT, true, true, 130, false},  {SIGTERM, false, true, 143, false},
                          {SIGHUP, false, true, 129, false}, {SIGTERM, false, false, 143, false},
                          {SIGINT, true, false, 130, false}, {SIGINT, true, true, 130, true},
                          {SIGTERM, false, true, 143, true}, {SIGHUP, false, true, 129, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.display ? "" : " under Xvfb") +
                     (c.duringTheBuild ? " during the build" : ""));
        if (c.duringTheBuild) standInThatWaits = "cmake";
        start(first, kAnalyser, false, c.display ? std::optional<std::string>(":71") : std::nullopt);
        if (c.duringTheBuild) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return fs::exists(root / "ran.cmake"); }, kScriptBound))
                << said(first);
        } else {
            ASSERT_TRUE(programStarted(kAnalyser)) << said(first);
        }
        ::kill(c.wholeGroup ? -first.pid : first.pid, c.signal);
        const auto result = finish(first);
        ASSERT_TRUE(result) << "the script ended: " << said(first);
        EXPECT_EQ(*result, c.status) << said(first);
        EXPECT_EQ(said(first).find("The build failed"), std::string::npos) << said(first);
        expectNothingLeft();
        endCase();
    }
}

// A second demo of a program that runs is refused before it installs, builds or touches
// anything: the first's port link, load file and processes stay as they were, only the
// first script holds the demo's lock (a program's own children, such as a browser, must not
// keep it), and the first then ends as usual with status 0.
TEST_F(RunScript, ASecondDemoOfTheSameProgramIsRefusedAndTheFirstGoesOn) {
    for (const Demo* demo : {&kAnalyser, &kViewer, &kUploader}) {
        SCOPED_TRACE(demo->program);
        const fs::path work = root / "build" / ("run-" + demo->program);
        start(first, *demo, false, ":71");
        ASSERT_TRUE(programStarted(*demo)) << said(first);
        std::error_code noLink;
        const fs::path firstPeer = fs::read_symlink(work / demo->port, noLink);
        const std::string firstLoad = read(work / "load");
        // The script, the peer and the program, once the program's start (its notes) is over.
        std::vector<int> firstProcesses;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (firstProcesses = leftovers()).size() == 3; }, 5000ms))
            << firstProcesses.size() << " processes";
        for (int pid : firstProcesses) {
            if (pid != first.pid) {
                EXPECT_FALSE(holdsTheDemoLock(pid)) << commandLine(pid);
            }
        }
        fs::remove(root / "ran.install-deps");
        fs::remove(root / "ran.cmake");

        start(second, *demo, true, ":71", "open");
        const auto refused = finish(second);
        ASSERT_TRUE(refused) << "the second script ended: " << said(second);
        EXPECT_NE(*refused, 0);
        EXPECT_NE(read(second.errors).find("the " + demo->program + " demo is already running (process " +
                                           std::to_string(first.pid) + ","),
                  std::string::npos)
            << "names the first demo's process " << first.pid << ": " << said(second);
        EXPECT_FALSE(fs::exists(root / "ran.install-deps"));
        EXPECT_FALSE(fs::exists(root / "ran.cmake"));
        EXPECT_EQ(fs::read_symlink(work / demo->port, noLink), firstPeer);
        EXPECT_EQ(read(work / "load"), firstLoad);
        EXPECT_EQ(leftovers(), firstProcesses);

        tellProgramToEnd(*demo);
        EXPECT_EQ(finish(first), 0) << said(first);
        expectNothingLeft();
        endCase();
    }
}

// The refusal names the process that holds the lock once it has written its id, and never
// the id an ended demo left in the file. The test holds the lock itself, as a demo does.
TEST_F(RunScript, TheRefusalNamesOnlyAProcessThatRuns) {
    pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const fs::path work = root / "build/run-analyser";
    struct Case { const char* name; std::string written; std::string named; std::string notNamed; };
    const Case cases[] = {
        {"its own id written", "process " + std::to_string(::getpid()) + ", in " + work.string() + "\n",
         "already running (process " + std::to_string(::getpid()) + ", in " + work.string() + ")", ""},
        {"an ended demo's id left", "process " + std::to_string(ended) + ", in " + work.string() + "\n",
         "already running (its process id is not known)", std::to_string(ended)},
        {"nothing written yet", "", "already running (its process id is not known)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(work);
        std::ofstream(work / "demo.lock") << c.written;
        const int lock = ::open((work / "demo.lock").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
        start(first, kAnalyser, true, ":71");
        const auto refused = finish(first);
        ::close(lock);
        ASSERT_TRUE(refused) << "the script ended: " << said(first);
        EXPECT_EQ(*refused, 1);
        EXPECT_NE(read(first.errors).find(c.named), std::string::npos) << said(first);
        if (!c.notNamed.empty()) {
            EXPECT_EQ(read(first.errors).find(c.notNamed), std::string::npos) << said(first);
        }
        EXPECT_FALSE(fs::exists(root / "ran.install-deps"));
        expectNothingLeft();
        endCase();
    }
}

// Where the file system keeps no locks (flock fails for another reason than a lock held by
// another demo), the demo runs without the guard and says so in one line with the reason.
TEST_F(RunScript, WithoutLocksTheDemoRunsUnguardedAndSaysWhy) {
    struct Case { int status; const char* reason; };
    const Case cases[] = {{71, "No locks available"}, {65, "Invalid argument"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        writeExecutable(root / "bin/flock", "#!/bin/sh\necho \"flock: $1: " + std::string(c.reason) +
                                                "\" >&2\nexit " + std::to_string(c.status) + "\n");
        start(first, kAnalyser, false, ":71");
        ASSERT_TRUE(programStarted(kAnalyser)) << said(first);
        EXPECT_NE(read(notesOf(kAnalyser)).find("port=terminal"), std::string::npos);
        std::istringstream lines(read(first.errors));
        std::vector<std::string> unguarded;
        for (std::string line; std::getline(lines, line);)
            if (line.find("without the guard") != std::string::npos) unguarded.push_back(line);
        ASSERT_EQ(unguarded.size(), 1u) << said(first);
        EXPECT_NE(unguarded[0].find(c.reason), std::string::npos) << unguarded[0];
        EXPECT_EQ(said(first).find("already running"), std::string::npos) << said(first);
        tellProgramToEnd(kAnalyser);
        EXPECT_EQ(finish(first), 0) << said(first);
        expectNothingLeft();
        endCase();
    }
}

// Demos of different programs keep apart: the viewer's starts and ends beside the analyser's.
TEST_F(RunScript, DemosOfDifferentProgramsRunSideBySide) {
    start(first, kAnalyser, false, ":71");
    ASSERT_TRUE(programStarted(kAnalyser)) << said(first);
    start(second, kViewer, false, ":71");
    ASSERT_TRUE(programStarted(kViewer)) << said(second);
    EXPECT_NE(read(notesOf(kAnalyser)).find("port=terminal"), std::string::npos);
    EXPECT_NE(read(notesOf(kViewer)).find("port=terminal"), std::string::npos);
    tellProgramToEnd(kAnalyser);
    tellProgramToEnd(kViewer);
    EXPECT_EQ(finish(first), 0) << said(first);
    EXPECT_EQ(finish(second), 0) << said(second);
    expectNothingLeft();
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
        start(first, *c.demo, true, ":71", c.load);
        const auto result = finish(first);
        ASSERT_TRUE(result);
        EXPECT_NE(*result, 0);
        const std::string message = read(first.errors);
        for (const auto& name : c.named) EXPECT_NE(message.find(name), std::string::npos) << name << " in " << message;
        EXPECT_FALSE(fs::exists(root / "ran.install-deps"));
        EXPECT_FALSE(fs::exists(root / "ran.cmake"));
        EXPECT_FALSE(fs::exists(root / "build/run-analyser"));
        EXPECT_FALSE(fs::exists(root / "build/run-viewer"));
        EXPECT_FALSE(fs::exists(notesOf(*c.demo)));
        expectNothingLeft();
        endCase();
    }
}

}  // namespace
