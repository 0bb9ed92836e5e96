#include "platform/settings/ini_file.h"

#include "platform/files/atomic_write.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Views into the lines: every lookup scans the file, so the scan allocates nothing.
std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && !(x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y))) return false;
    }
    return true;
}

// The line without a leading UTF-8 byte-order mark.
std::string_view withoutBom(std::string_view line) {
    return line.substr(0, 3) == "\xEF\xBB\xBF" ? line.substr(3) : line;
}

// Section name of a "[name]" line, trimmed; false when the line opens no section.
bool sectionOf(std::string_view rawLine, std::string_view& name) {
    std::string_view line = trim(withoutBom(rawLine));
    if (line.empty() || line[0] != '[') return false;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = trim(line.substr(1, close - 1));
    return true;
}

bool isComment(std::string_view trimmed) { return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#'); }

// Key and value of a "key=value" line; false for comments and lines without "=".
bool keyValueOf(std::string_view rawLine, std::string_view& key, std::string_view& value) {
    std::string_view line = withoutBom(rawLine);
    std::string_view t = trim(line);
    if (t.empty() || isComment(t)) return false;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(line.substr(0, eq));
    if (key.empty()) return false;
    value = trim(line.substr(eq + 1));
    return true;
}

bool parseInteger(const std::string& text, long long& out) {
    std::string_view t = trim(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    int base = 10;
    if (t.compare(i, 2, "0x") == 0 || t.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    } else if (i < t.size() && t[i] == '$') {
        base = 16;
        i += 1;
    }
    if (i >= t.size()) return false;
    unsigned long long magnitude = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        if (magnitude > (ULLONG_MAX - static_cast<unsigned>(digit)) / static_cast<unsigned>(base)) return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    if (magnitude > limit) return false;
    out = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    return true;
}

bool startsWithAny(const std::string& s, const char* firsts) {
    return !s.empty() && std::strchr(firsts, s[0]) != nullptr;
}

// A key line is found again only under a name that reads as a key, whole.
bool writableKey(const std::string& key) {
    return !key.empty() && key.find_first_of("=\r\n") == std::string::npos && !startsWithAny(key, "[;#") &&
           key.rfind("\xEF\xBB\xBF", 0) != 0;
}

bool writableSection(const std::string& section) { return section.find_first_of("]\r\n") == std::string::npos; }

std::string oneLine(const std::string& value) {
    std::string v = value;
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v;
}

}  // namespace

IniFile::IniFile(std::string path) : m_path(std::move(path)) {
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0) return;
    m_existed = true;
    if (!S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        m_readFailed = true;
        return;
    }
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_readFailed = true;
        return;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            m_readFailed = true;
            break;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        if (data.size() > kMaxFileBytes) {
            m_readFailed = true;  // grew while we read
            break;
        }
    }
    ::close(fd);
    if (!m_readFailed) splitLines(data);
}

IniFile IniFile::fromText(std::string path, const std::string& text) {
    IniFile ini{std::string()};
    ini.m_path = std::move(path);
    ini.m_existed = true;
    ini.splitLines(text);
    return ini;
}

void IniFile::splitLines(const std::string& data) {
    // LF, CR LF and a lone CR (old Mac files) all end a line; each line keeps its own end.
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            m_lines.push_back(data.substr(start));
            m_lineEnds.emplace_back();
            break;
        }
        std::size_t endLength = data.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        m_lines.push_back(data.substr(start, end - start));
        m_lineEnds.push_back(data.substr(end, endLength));
        start = end + endLength;
    }
    if (!m_lineEnds.empty() && !m_lineEnds.front().empty()) m_lineEnd = m_lineEnds.front();
}

void IniFile::insertLine(std::size_t at, std::string text) {
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
    m_lineEnds.insert(m_lineEnds.begin() + static_cast<std::ptrdiff_t>(at), m_lineEnd);
}

void IniFile::deleteKey(const std::string& section, const std::string& key) {
    if (trim(key).empty()) return;
    // A repeat of the key would count once the first is gone: every one of them goes.
    for (Found f = locate(section, key); f.keyLine != npos; f = locate(section, key)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(f.keyLine));
        m_lineEnds.erase(m_lineEnds.begin() + static_cast<std::ptrdiff_t>(f.keyLine));
    }
}

IniFile::Found IniFile::locate(const std::string& section, const std::string& key) const {
    Found f;
    const std::string_view wantSection = trim(section), wantKey = trim(key);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view name;
        if (!sectionOf(m_lines[i], name)) continue;
        if (f.sectionLine != npos) {
            f.sectionEnd = i;
            break;
        }
        if (sameName(name, wantSection)) f.sectionLine = i;
    }
    if (f.sectionLine == npos) return f;
    if (f.sectionEnd == npos) f.sectionEnd = m_lines.size();
    if (wantKey.empty()) return f;
    for (std::size_t i = f.sectionLine + 1; i < f.sectionEnd; ++i) {
        std::string_view k, v;
        if (keyValueOf(m_lines[i], k, v) && sameName(k, wantKey)) {
            f.keyLine = i;
            break;
        }
    }
    return f;
}

bool IniFile::readRaw(const std::string& section, const std::string& key, std::string& value) const {
    Found f = locate(section, key);
    if (f.keyLine == npos) return false;
    std::string_view k, v;
    keyValueOf(m_lines[f.keyLine], k, v);
    value = std::string(v.substr(0, kMaxValueLength));
    return true;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    std::string value;
    return readRaw(section, key, value) ? value : defaultValue;
}

long long IniFile::readInteger(const std::string& section, const std::string& key, long long defaultValue) const {
    std::string text;
    long long value = 0;
    if (readRaw(section, key, text) && parseInteger(text, value)) return value;
    return defaultValue;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::hasSection(const std::string& section) const { return locate(section, {}).sectionLine != npos; }

bool IniFile::hasKey(const std::string& section, const std::string& key) const {
    return !trim(key).empty() && locate(section, key).keyLine != npos;
}

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::string> names;
    for (const auto& line : m_lines) {
        std::string_view name;
        if (!sectionOf(line, name)) continue;
        bool known = false;
        for (const auto& n : names) known = known || sameName(n, name);
        if (!known) names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> IniFile::keyNames(const std::string& section) const {
    std::vector<std::string> names;
    Found f = locate(section, {});
    if (f.sectionLine == npos) return names;
    for (std::size_t i = f.sectionLine + 1; i < f.sectionEnd; ++i) {
        std::string_view k, v;
        if (!keyValueOf(m_lines[i], k, v)) continue;
        bool known = false;
        for (const auto& n : names) known = known || sameName(n, k);
        if (!known) names.emplace_back(k);
    }
    return names;
}

bool IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string sectionName(trim(section)), keyName(trim(key));
    if (!writableKey(keyName) || !writableSection(sectionName)) return false;
    const std::string newValue = oneLine(value);
    Found f = locate(sectionName, keyName);
    if (f.keyLine != npos) {
        std::string& line = m_lines[f.keyLine];
        line = line.substr(0, line.find('=') + 1) + newValue;
        return true;
    }
    if (f.sectionLine != npos) {
        std::size_t at = f.sectionEnd;
        while (at > f.sectionLine + 1 && trim(m_lines[at - 1]).empty()) --at;
        insertLine(at, keyName + "=" + newValue);
        return true;
    }
    if (!m_lines.empty() && !trim(withoutBom(m_lines.back())).empty()) insertLine(m_lines.size(), {});
    insertLine(m_lines.size(), "[" + sectionName + "]");
    insertLine(m_lines.size(), keyName + "=" + newValue);
    return true;
}

bool IniFile::writeInteger(const std::string& section, const std::string& key, long long value) {
    return writeString(section, key, std::to_string(value));
}

bool IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    return writeString(section, key, value ? "1" : "0");
}

std::string IniFile::text() const {
    std::string data;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        data += m_lines[i];
        // Only the file's own unterminated last line stays so; a line added after it needs an end.
        data += m_lineEnds[i].empty() && i + 1 < m_lines.size() ? m_lineEnd : m_lineEnds[i];
    }
    return data;
}

bool IniFile::save() const {
    return !m_readFailed && !replaceFile(m_path, text());
}

void IniFile::saveOrThrow() const {
    if (!save()) throw IniError("Impossible d'\xC3\xA9" "crire dans " + m_path);
}

}  // namespace platform
