#pragma once
// The emulated dizuVOZ: a pseudo-terminal whose slave side a program opens as its serial
// port, and a thread that plays the instrument on the master side. It reads sweep
// commands (four decimal lines, each ended by a carriage return), logs them, and answers
// each with 4 x N bytes computed from the modelled load at start + j x step DDS words.
// It keeps serving while the program opens and closes the port between tasks.
//
// With a load file, the load named in it is read before each sweep, so that what hangs on
// the port can change while the emulator runs, as on the bench.
//
// Faults on request: short (one byte missing), late (the reply after a delay), long
// (extra bytes after the reply), garbage (random bytes instead of samples), silent (no
// reply at all).
#include "emulators/dizuvoz/load_model.h"

#include "platform/serial/pseudo_terminal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dizuvoz {

enum class Fault { None, Short, Late, Long, Garbage, Silent };
std::optional<Fault> parseFault(const std::string& name);   // "none", "short", "late", ...

struct Command {
    int64_t mode = 0;    // 0 reflection, 1 transmission
    int64_t start = 0;   // DDS word of the first point
    int64_t count = 0;   // points
    int64_t step = 0;    // DDS word increment
    std::string text() const;   // "mode start count step"
};

// Splits received bytes into lines at each carriage return (line feeds are ignored) and
// groups four numeric lines into a command. A line that is not a number is reported
// and starts the grouping afresh.
class CommandParser {
public:
    struct Event {
        std::optional<Command> command;
        std::string badLine;   // set when command is empty
    };
    std::vector<Event> feed(const std::string& bytes);

private:
    std::string m_line;
    int64_t m_fields[4] = {};
    int m_fieldCount = 0;
};

struct EmulatorOptions {
    LoadModel model;
    double ddsFactor = 10.737523;                 // DDS counts per Hz
    Fault fault = Fault::None;
    std::chrono::milliseconds lateDelay{2000};    // for Fault::Late
    uint32_t garbageSeed = 12345;
    int64_t maxPoints = 4000;                     // longer requests get no reply
    bool keepLog = true;                          // keep commands() and received() (fixtures)
    // Read before each sweep: a load name in it (blanks around it are ignored) replaces
    // the model's load; a missing or empty file, or an unknown name, leaves the load.
    std::string loadFile;
    std::function<void(const std::string&)> log;  // one line per event, may be empty
};

class Emulator {
public:
    explicit Emulator(EmulatorOptions options);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    const std::string& slavePath() const { return m_pty.slavePath(); }
    void linkTo(const std::string& path) { m_pty.linkTo(path); }

    void setFault(Fault fault);
    void setLoad(const LoadModel& model);

    std::vector<Command> commands() const;
    std::string received() const;                 // every byte received so far
    void clearLog();
    // Polls until at least n commands were logged; false after timeout. A logged
    // command is answered with the fault in force when it was logged.
    bool waitForCommands(std::size_t n, std::chrono::milliseconds timeout) const;

    // The bytes a healthy instrument answers to a command.
    std::string replyFor(const Command& command) const;

    void stop();   // ends the thread; the destructor calls it
    void unplug(); // stops and hangs up the line, as a pulled USB cable does

private:
    void run();
    // fault is the one in force when the command was taken, so that a change made
    // after waitForCommands() applies to later commands only.
    void answer(const Command& command, Fault fault);
    void logLine(const std::string& line);
    void followLoadFile();

    EmulatorOptions m_options;
    platform::PseudoTerminal m_pty;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Command> m_commands;
    std::string m_received;
    uint32_t m_random;
    std::string m_refusedLoadName;   // the unknown name last logged, so it is logged once
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace dizuvoz
