// dizuvoz-emulator: plays the dizuVOZ instrument on a pseudo-terminal.
//   dizuvoz-emulator [--link PATH] [--load LOAD] [--load-file FILE]
//                    [--dds-factor COUNTS_PER_HZ] [--fault none|short|late|long|garbage|silent]
//                    [--late-ms MS] [--log FILE]
// LOAD is one of the names in loads.def (antenna by default). Before each sweep, the load
// named in FILE, when it names one, replaces the load.
// Prints the slave device path on stdout, then serves until SIGINT, SIGTERM or SIGHUP.
#include "emulators/dizuvoz/emulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

namespace {

std::string loadChoices() {
    std::string choices;
    for (const auto& name : dizuvoz::loadNames()) choices += (choices.empty() ? "" : "|") + name;
    return choices;
}

void usage() {
    std::cerr << "usage: dizuvoz-emulator [--link PATH] [--load " << loadChoices() << "]\n"
                 "                        [--load-file FILE] [--dds-factor COUNTS_PER_HZ]\n"
                 "                        [--fault none|short|late|long|garbage|silent] [--late-ms MS] [--log FILE]\n"
                 "  --load-file FILE   before each sweep, the load named in FILE replaces the load\n";
}

bool parseDouble(const std::string& text, double& value) {
    try {
        std::size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && value > 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    dizuvoz::EmulatorOptions options;
    options.keepLog = false;   // a long run logs to stderr or the log file only
    std::string linkPath;
    std::string logPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--link") {
            linkPath = value;
        } else if (arg == "--load") {
            const auto load = dizuvoz::parseLoad(value);
            if (!load) {
                std::cerr << "dizuvoz-emulator: unknown load \"" << value << "\" (" << loadChoices() << ")\n";
                return 2;
            }
            options.model.load = *load;
        } else if (arg == "--load-file") {
            options.loadFile = value;
        } else if (arg == "--dds-factor") {
            if (!parseDouble(value, options.ddsFactor)) {
                std::cerr << "dizuvoz-emulator: bad DDS factor \"" << value << "\"\n";
                return 2;
            }
        } else if (arg == "--fault") {
            const auto fault = dizuvoz::parseFault(value);
            if (!fault) {
                std::cerr << "dizuvoz-emulator: unknown fault \"" << value << "\"\n";
                return 2;
            }
            options.fault = *fault;
        } else if (arg == "--late-ms") {
            double ms = 0;
            if (!parseDouble(value, ms)) {
                std::cerr << "dizuvoz-emulator: bad delay \"" << value << "\"\n";
                return 2;
            }
            options.lateDelay = std::chrono::milliseconds(static_cast<long long>(ms));
        } else if (arg == "--log") {
            logPath = value;
        } else {
            usage();
            return 2;
        }
    }

    std::ofstream logFile;
    if (!logPath.empty()) {
        logFile.open(logPath, std::ios::app);
        if (!logFile) {
            std::cerr << "dizuvoz-emulator: cannot write log file " << logPath << "\n";
            return 1;
        }
    }
    std::mutex logMutex;
    options.log = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        if (logFile.is_open()) logFile << line << std::endl;
        else std::cerr << line << std::endl;
    };

    // Signals are taken by sigwait below; the serving thread must not receive them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        dizuvoz::Emulator emulator(options);
        if (!linkPath.empty()) emulator.linkTo(linkPath);
        std::cout << (linkPath.empty() ? emulator.slavePath() : linkPath) << std::endl;
        options.log("dizuVOZ emulator on " + emulator.slavePath() + ", load " +
                    dizuvoz::loadName(options.model.load));
        int received = 0;
        sigwait(&signals, &received);
        emulator.stop();
    } catch (const std::exception& e) {
        std::cerr << "dizuvoz-emulator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
