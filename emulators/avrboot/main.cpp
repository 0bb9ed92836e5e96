// avrboot-emulator: plays an AVR bootloader target on a pseudo-terminal, so that the
// uploader can program it without hardware. Writes the flash and EEPROM contents that it
// received to files after each session.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "emulators/avrboot/avrboot_emulator.h"

namespace {

// The handler does no more than set this flag, and volatile sig_atomic_t is a type that a signal
// handler may write. The session loop tests it once per pass, so Ctrl-C lets the current pass
// finish and main return normally, which runs the emulator's destructor.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

void usage() {
    std::fprintf(stderr,
                 "usage: avrboot-emulator [--link PATH] [--device LETTER] [--page-size BYTES]\n"
                 "          [--boot-size WORDS] [--flash-size BYTES] [--eeprom-size BYTES]\n"
                 "          [--flash-out FILE] [--eeprom-out FILE] [--fault-every N]\n"
                 "          [--no-lock-bits] [--no-eeprom] [--announce-ms MS] [--repeat-ms MS]\n"
                 "          [--answer-timeout-ms MS] [--once] [--echo]\n"
                 "  --link PATH        symlink PATH to the pseudo-terminal (give PATH to the uploader)\n"
                 "  --device LETTER    device letter A..P (default N, Mega168)\n"
                 "  --page-size        32, 64, 128, 256 or 512 (default 128)\n"
                 "  --boot-size        boot section in words, 128..4096 (default 1024)\n"
                 "  --flash-size       1k..256k in bytes, e.g. 16384 or 16k (default 16k)\n"
                 "  --eeprom-size      64..4096 bytes, e.g. 512 (default 512)\n"
                 "  --fault-every N    answer every N-th frame with '@' as if it were damaged\n"
                 "  --announce-ms MS   repeat '>' every MS while the uploader has not answered (default 1000)\n"
                 "  --repeat-ms MS     start a new session MS after one ends (default: never)\n"
                 "  --answer-timeout-ms MS  start over (as after a reset) when the uploader leaves a\n"
                 "                     request unanswered this long (default 3000; 0 never)\n"
                 "  --once             exit after the first session\n"
                 "  --echo             between sessions, send back every byte received (terminal test)\n");
}

// Reads a decimal number with an optional single k or K, which multiplies by 1024: "16k" gives
// 16384, while "16kb" is refused because text remains after the suffix. Options that hold counts
// and milliseconds go through here too, so "--repeat-ms 2k" means 2048 ms.
unsigned long sizeArgument(const char* text) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 10);
    if (end && (*end == 'k' || *end == 'K')) {
        v *= 1024;
        ++end;
    }
    // For an empty argument strtoul leaves end at text, which is already the terminating zero, so
    // the last test is the one that refuses it.
    if (!end || *end != '\0' || end == text) throw std::invalid_argument(std::string("not a size: ") + text);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    avrboot::TargetConfig config;
    std::string link, flashOut, eepromOut;
    // A negative repeatMs means never, because 0 is a valid choice that starts the next session at
    // once. For the other two, 0 switches the timer off.
    long announceMs = 1000, repeatMs = -1, answerTimeoutMs = 3000;
    bool once = false, echo = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // Captures i by reference and advances it, so that the loop does not take the value
            // for the next option. It must be called once per option, and it throws when the
            // option is the last argument.
            auto value = [&]() -> const char* {
                if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            if (a == "--link") link = value();
            else if (a == "--device") {
                const std::string d = value();
                // Only the length is checked here; the range of the letter is left to the check of
                // the whole configuration after the loop.
                if (d.size() != 1) throw std::invalid_argument("--device takes one letter A..P");
                config.deviceLetter = d[0];
            } else if (a == "--page-size") config.pageBytes = sizeArgument(value());
            else if (a == "--boot-size") config.bootWords = sizeArgument(value());
            else if (a == "--flash-size") config.flashBytes = sizeArgument(value());
            else if (a == "--eeprom-size") config.eepromBytes = sizeArgument(value());
            else if (a == "--flash-out") flashOut = value();
            else if (a == "--eeprom-out") eepromOut = value();
            else if (a == "--fault-every") config.faultEvery = sizeArgument(value());
            else if (a == "--no-lock-bits") config.askLockBits = false;
            else if (a == "--no-eeprom") config.askEeprom = false;
            else if (a == "--announce-ms") announceMs = static_cast<long>(sizeArgument(value()));
            else if (a == "--repeat-ms") repeatMs = static_cast<long>(sizeArgument(value()));
            else if (a == "--answer-timeout-ms") answerTimeoutMs = static_cast<long>(sizeArgument(value()));
            else if (a == "--once") once = true;
            else if (a == "--echo") echo = true;
            else if (a == "--help" || a == "-h") {
                usage();
                return 0;
            } else {
                throw std::invalid_argument("unknown option " + a);
            }
        }
        // Called for its exception alone. A page size of 100, for example, ends here with the
        // usage text and exit code 2, before the emulator is constructed.
        avrboot::DescriptionLetters(config);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "avrboot-emulator: %s\n", e.what());
        usage();
        return 2;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // With SIGPIPE ignored, writing to a closed pipe, such as a reader of stdout that has gone,
    // returns an error instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        avrboot::Emulator emulator(config);
        emulator.echoWhenIdle = echo;
        if (!link.empty()) emulator.linkTo(link);
        std::printf("avrboot-emulator: target on %s%s%s (letters %s)\n", emulator.portPath().c_str(),
                    link.empty() ? "" : ", link ", link.c_str(), avrboot::DescriptionLetters(config).c_str());
        // Stdout is normally block-buffered when it goes to a pipe or a file, so without the flush
        // a script that waits for the port path would not see it while the loop runs.
        std::fflush(stdout);

        using Clock = std::chrono::steady_clock;
        emulator.startSession();
        Clock::time_point lastAnnounce = Clock::now();
        Clock::time_point lastHeard = Clock::now();
        Clock::time_point nextSession{};
        // Turns the lasting state Done into a single event: set when a finished session is written
        // out and cleared when a repeated one starts. Without it the files and the summary would
        // be written again on every pass.
        bool reported = false;
        while (!g_stop) {
            const Clock::time_point now = Clock::now();
            const avrboot::Target& t = emulator.target();
            // Repeats the announcement only while the target still waits for the first answer;
            // during a session a stray '>' would mix with the requests.
            if (t.state() == avrboot::Target::State::AwaitAck && announceMs > 0 &&
                now - lastAnnounce >= std::chrono::milliseconds(announceMs)) {
                emulator.announce();
                lastAnnounce = now;
            }
            // nextSession has a meaning only once reported is set, since both are assigned when a
            // session is written out.
            if (reported && repeatMs >= 0 && now >= nextSession) {
                emulator.startSession();
                lastAnnounce = now;
                reported = false;
            }
            // Any result that is not empty restarts the answer timeout. The clock is read again
            // because now was taken before the pump.
            if (!emulator.pump(std::chrono::milliseconds(50)).empty()) lastHeard = Clock::now();
            // True in the flash, lock bit, EEPROM and draining states, where the target expects
            // bytes from the uploader. AwaitAck is left out because the repeated announcement
            // covers it, so an emulator that nobody has answered yet does not time out.
            const bool asking = t.state() != avrboot::Target::State::Idle && t.state() != avrboot::Target::State::Done &&
                                t.state() != avrboot::Target::State::AwaitAck;
            if (asking && answerTimeoutMs > 0 && Clock::now() - lastHeard >= std::chrono::milliseconds(answerTimeoutMs)) {
                // A bootloader left without answers is reset by its watchdog and announces again.
                std::printf("avrboot-emulator: no answer from the uploader, starting over\n");
                std::fflush(stdout);
                emulator.startSession();
                // Restarting lastAnnounce keeps the next pass from sending another '>' straight
                // after this one. The session cut off here never reached Done, so it gets no
                // summary and no files.
                lastAnnounce = lastHeard = Clock::now();
            }
            if (t.sessionDone() && !reported) {
                // The files are written before the summary is printed, so whoever waits for that
                // line finds them complete. An aborted session is written out as well, with
                // whatever had arrived. An exception from writing ends the program with exit code
                // 1.
                reported = true;
                if (!flashOut.empty()) avrboot::WriteMemoryFile(flashOut, t.flash());
                if (!eepromOut.empty()) avrboot::WriteMemoryFile(eepromOut, t.eeprom());
                std::printf("avrboot-emulator: session %s: %u pages, %u EEPROM bytes, lock byte %s, %u retries\n",
                            t.aborted() ? "aborted" : "done", t.pagesWritten(), t.eepromBytesWritten(),
                            t.lockByte() < 0 ? "none" : std::to_string(t.lockByte()).c_str(), t.retriesAsked());
                for (const std::string& e : t.errors()) std::printf("avrboot-emulator: fault: %s\n", e.c_str());
                std::fflush(stdout);
                if (once) break;
                // With repeatMs negative this time is never used, because the restart test checks
                // repeatMs first. The loop still goes on pumping after the session, which --echo
                // depends on.
                nextSession = Clock::now() + std::chrono::milliseconds(repeatMs < 0 ? 0 : repeatMs);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "avrboot-emulator: %s\n", e.what());
        return 1;
    }
    return 0;
}
