#pragma once
// Runs part of a test as an ordinary user: in a forked child process that, when this one
// is root, gives up root for the user nobody (uid and gid 65534); run by an ordinary user,
// the child stays that user. What the child finds comes back as the text work() returns.
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

enum class ChildUser {
    Nobody,          // real and effective user nobody
    EffectiveNobody  // effective user and group nobody; the real user stays root
};

// work()'s text, followed by "\nchild ended with status <n>" when the child could not give
// up root, died, or could not send its text: a comparison with the expected text fails.
inline std::string reportAsOrdinaryUser(const std::function<std::string()>& work,
                                        ChildUser user = ChildUser::Nobody) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no child";
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0) {
            const bool dropped = user == ChildUser::Nobody
                                     ? ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0
                                     : ::setgroups(0, nullptr) == 0 && ::setegid(65534) == 0 &&
                                           ::seteuid(65534) == 0 && ::getuid() == 0;
            if (!dropped) std::_Exit(2);
        }
        const std::string report = work();
        std::size_t sent = 0;
        while (sent < report.size()) {
            const ssize_t n = ::write(fds[1], report.data() + sent, report.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) std::_Exit(3);
            sent += static_cast<std::size_t>(n);
        }
        std::_Exit(0);   // no exit handlers: they belong to the parent
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            report.append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "\nchild ended with status " + std::to_string(status);
    return report;
}

}  // namespace testsupport
