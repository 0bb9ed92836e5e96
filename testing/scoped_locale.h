#pragma once
// While alive, the test program runs in a locale of its choosing, as a desktop session
// set to it would start it: LC_ALL in the environment (which the analyser's number texts
// read at every use) and the C library's locale (its system messages, strerror's among
// them, which the toolkit set from the environment when the application started). What
// was there before comes back on destruction.
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

// A desktop in English, as every Linux system has it: "." for decimals, "," between
// thousands, system messages in English.
inline constexpr const char* kEnglishDesktop = "C.UTF-8";

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : m_library(std::setlocale(LC_ALL, nullptr)) {
        if (const char* old = std::getenv("LC_ALL")) m_lcAll = old;
        ::setenv("LC_ALL", name, 1);
        m_applied = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() {
        if (m_lcAll) {
            ::setenv("LC_ALL", m_lcAll->c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
        std::setlocale(LC_ALL, m_library.c_str());
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the system lacks the locale: the C library's stays as it was.
    bool applied() const { return m_applied; }

private:
    std::string m_library;
    std::optional<std::string> m_lcAll;
    bool m_applied = false;
};

}  // namespace testsupport
