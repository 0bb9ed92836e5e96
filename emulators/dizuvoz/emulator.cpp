/*
 * Plays the instrument on a background thread: run() reads bytes from the pseudo-terminal, the
 * parser turns them into commands, and each command is logged, the load file consulted and the
 * reply computed from the load model and sent, possibly spoiled by the chosen fault. The caller's
 * thread changes the fault and load and reads the logs, so these are shared under m_mutex. The
 * lock is released before computing, writing or calling the log callback. stop() ends the thread
 * and must come before the terminal is closed.
 */
#include "emulators/dizuvoz/emulator.h"

#include <charconv>
#include <fstream>
#include <iomanip>

namespace dizuvoz {

namespace {
constexpr std::size_t kMaxLine = 64;       // characters of one command line
constexpr int kMaxLoadName = 64;           // characters read of the load file's name
}  // namespace

std::optional<Fault> parseFault(const std::string& name) {
    if (name == "none") return Fault::None;
    if (name == "short") return Fault::Short;
    if (name == "late") return Fault::Late;
    if (name == "long") return Fault::Long;
    if (name == "garbage") return Fault::Garbage;
    if (name == "silent") return Fault::Silent;
    return std::nullopt;
}

std::string Command::text() const {
    return std::to_string(mode) + " " + std::to_string(start) + " " + std::to_string(count) + " " +
           std::to_string(step);
}

// The partial line and the fields gathered so far survive between calls, so a command may arrive
// in pieces of any size. "0\r1000\r50\r10\r" gives one command with mode 0, start 1000, count 50
// and step 10.
std::vector<CommandParser::Event> CommandParser::feed(const std::string& bytes) {
    std::vector<Event> events;
    for (char c : bytes) {
        if (c == '\n') continue;
        if (c != '\r') {
            // An over-long line is kept long enough to fail as a number, never cut into one.
            if (m_line.size() <= kMaxLine) m_line += c;
            continue;
        }
        int64_t value = 0;
        const char* first = m_line.data();
        const char* last = first + m_line.size();
        // "-" then digits: from_chars accepts exactly that form (no "+", no blanks).
        const auto [end, ec] = std::from_chars(first, last, value);
        // An empty line is bad too. end != last refuses a number with trailing text such as "12x",
        // and ec reports one that does not fit 64 bits. Dropping the fields gathered so far means
        // that the next good line is read as a mode.
        if (m_line.empty() || m_line.size() > kMaxLine || ec != std::errc() || end != last) {
            events.push_back({std::nullopt, m_line});
            m_fieldCount = 0;
        } else {
            m_fields[m_fieldCount++] = value;
            if (m_fieldCount == 4) {
                events.push_back({Command{m_fields[0], m_fields[1], m_fields[2], m_fields[3]}, {}});
                m_fieldCount = 0;
            }
        }
        m_line.clear();
    }
    return events;
}

Emulator::Emulator(EmulatorOptions options)
    : m_options(std::move(options)), m_pty(true, true), m_random(m_options.garbageSeed) {
    // Started in the body, when all members are initialised, because run() uses them at once.
    m_thread = std::thread([this] { run(); });
}

Emulator::~Emulator() { stop(); }

// May be called repeatedly, as joinable() is false after the first join. The flag is set under the
// mutex so that a delayed reply cannot miss the wake-up between its check and its wait.
void Emulator::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void Emulator::unplug() {
    // The thread must have ended first, since it reads and writes the master side that is closed
    // next.
    stop();
    m_pty.closeMaster();
}

void Emulator::setFault(Fault fault) {
    std::lock_guard lock(m_mutex);
    m_options.fault = fault;
}

void Emulator::setLoad(const LoadModel& model) {
    std::lock_guard lock(m_mutex);
    m_options.model = model;
}

std::vector<Command> Emulator::commands() const {
    std::lock_guard lock(m_mutex);
    return m_commands;
}

std::string Emulator::received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

void Emulator::clearLog() {
    std::lock_guard lock(m_mutex);
    m_commands.clear();
    m_received.clear();
}

// Tests the count before the deadline, so a timeout of zero still makes one check. The count
// starts again from zero after clearLog().
bool Emulator::waitForCommands(std::size_t n, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_commands.size() >= n) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Copies the model under the lock and computes without it, so a whole sweep uses one load even if
// setLoad() is called meanwhile. With the default factor, start word 10737523 is 1 MHz. The
// maxPoints limit is not applied here but in answer().
std::string Emulator::replyFor(const Command& command) const {
    LoadModel model;
    double factor;
    {
        std::lock_guard lock(m_mutex);
        model = m_options.model;
        factor = m_options.ddsFactor;
    }
    std::string reply;
    // A negative count would turn into a huge size in the reserve below.
    if (command.count <= 0) return reply;
    reply.reserve(4 * static_cast<std::size_t>(command.count));
    for (int64_t j = 0; j < command.count; ++j) {
        // In floating point: a wild step word must not overflow the integer words.
        const double hz = (static_cast<double>(command.start) + static_cast<double>(j) * command.step) / factor;
        const auto c = command.mode == 1 ? model.transmission(hz) : model.reflection(hz);
        reply += sampleBytes(wordsFor(c));
    }
    return reply;
}

// Runs on the emulator's thread and is called without m_mutex held, so the callback may itself
// call commands() or received().
void Emulator::logLine(const std::string& line) {
    if (m_options.log) m_options.log(line);
}

void Emulator::followLoadFile() {
    if (m_options.loadFile.empty()) return;
    std::ifstream file(m_options.loadFile);
    std::string name;
    // A missing or empty file ends here and keeps the load. The width limits how much of a wrong
    // file is read as a name.
    if (!(file >> std::setw(kMaxLoadName) >> name)) return;
    const auto load = parseLoad(name);
    if (!load) {
        // The file is read before every sweep, so without this test one misspelt name would be
        // logged each time.
        if (name == m_refusedLoadName) return;
        m_refusedLoadName = name;
        std::string kept;
        {
            std::lock_guard lock(m_mutex);
            kept = loadName(m_options.model.load);
        }
        logLine("unknown load \"" + name + "\" in " + m_options.loadFile + "; the load stays " + kept);
        return;
    }
    m_refusedLoadName.clear();
    {
        std::lock_guard lock(m_mutex);
        if (m_options.model.load == *load) return;
        // Replaces only the kind of load; the other values of the model stay. A load given by
        // setLoad() therefore lasts only until the next sweep if the file names another.
        m_options.model.load = *load;
    }
    logLine("load " + name);
}

void Emulator::answer(const Command& command, Fault fault) {
    std::chrono::milliseconds delay;
    int64_t maxPoints;
    {
        std::lock_guard lock(m_mutex);
        delay = m_options.lateDelay;
        maxPoints = m_options.maxPoints;
    }
    // Refused commands get silence whatever the fault is. Past this point count is at least 1, so
    // the reply has at least 4 bytes and the short fault can remove one.
    if (command.count > maxPoints || command.count <= 0 || (command.mode != 0 && command.mode != 1)) {
        logLine("no reply to " + command.text());
        return;
    }
    std::string reply = replyFor(command);
    switch (fault) {
    case Fault::None: break;
    case Fault::Silent: return;
    case Fault::Short: reply.pop_back(); break;
    case Fault::Long: reply += std::string(8, '\x5A'); break;
    case Fault::Garbage:
        for (char& c : reply) {
            // A linear congruential generator modulo 2^32; the top byte is used because the low
            // bits of such a generator repeat quickly. Equal seeds give equal garbage, and the
            // sequence runs on from one reply to the next.
            m_random = m_random * 1664525u + 1013904223u;
            c = static_cast<char>(m_random >> 24);
        }
        break;
    case Fault::Late: {
        std::unique_lock lock(m_mutex);
        // The wait releases the mutex, so other calls are not blocked during the delay. It returns
        // true only when stopping, and the reply is then dropped.
        if (m_wake.wait_for(lock, delay, [this] { return m_stop; })) return;
        break;
    }
    }
    try {
        m_pty.writeAll(reply);
    } catch (const std::exception& e) {
        logLine(std::string("reply not delivered: ") + e.what());
    }
}

void Emulator::run() {
    CommandParser parser;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) return;
        }
        std::string bytes;
        try {
            // The short timeout bounds how long stop() waits for an idle thread.
            bytes = m_pty.readSome(std::chrono::milliseconds(20));
        } catch (const std::exception& e) {
            logLine(std::string("read failed: ") + e.what());
            // Keeps a read that fails at once from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (bytes.empty()) continue;
        if (m_options.keepLog) {
            std::lock_guard lock(m_mutex);
            m_received += bytes;
        }
        for (const auto& event : parser.feed(bytes)) {
            if (!event.command) {
                logLine("bad line \"" + event.badLine + "\"");
                continue;
            }
            Fault fault;
            {
                // Taking the fault and logging the command under one lock ensures that whoever
                // sees the command in the log can change the fault without affecting its reply.
                std::lock_guard lock(m_mutex);
                fault = m_options.fault;
                if (m_options.keepLog) m_commands.push_back(*event.command);
            }
            logLine("command " + event.command->text());
            followLoadFile();
            answer(*event.command, fault);
        }
    }
}

}  // namespace dizuvoz
