/*
 * Loads an INI file into a list of lines with a parallel list of line ends, and answers lookups by
 * binary search in sorted tables of name hashes and positions. The constructor and fromText both
 * go through splitLines, which ends by calling buildIndex; readers then find a line and parse it
 * afresh. Writers edit the lines in memory, then adjust section headers and key entries, because a
 * stale position would make later lookups parse the wrong line. Nothing reaches the disk until
 * save, which joins the lines again and hands the text to replaceFile.
 */
#include "platform/settings/ini_file.h"

#include "platform/files/atomic_write.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The result is a view into the caller's characters, so it lasts only as long as they do. Text
// made of blanks alone gives an empty view, since the second loop stops at b.
std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Names match without regard to the case of ASCII letters; other bytes as they are.
char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Must agree with nameHash: both fold case through foldCase, so names equal here hash alike and a
// lookup by hash cannot miss one.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

std::size_t nameHash(std::string_view name) {
    std::size_t h = 14695981039346656037ull;   // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(foldCase(c))) * 1099511628211ull;
    return h;
}

// The line without a leading UTF-8 byte-order mark.
std::string_view withoutBom(std::string_view line) {
    return line.substr(0, 3) == "\xEF\xBB\xBF" ? line.substr(3) : line;
}

// Section name of a "[name]" line, trimmed; false when the line opens no section.
bool sectionOf(std::string_view rawLine, std::string_view& name) {
    // "[ Main ] ; note" gives "Main" and "[]" gives an empty name, which still opens a section.
    // "[Main" without a closing bracket opens none.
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
    // The views point into rawLine and go stale once that line is edited or moved. For "a = b = c"
    // the key is "a" and the value "b = c"; "=x" has no key and is rejected.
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

// Leaves out untouched on failure. The whole trimmed text must be a number: "-0x10" gives -16,
// "$ff" gives 255, "010" is decimal 10, and "12a" or a bare "0x" fails.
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
        // Tests before multiplying, as unsigned arithmetic would wrap silently. For
        // 18446744073709551616 the magnitude before the last digit is 1844674407370955161, while
        // the bound for digit 6 is 1844674407370955160, so it is rejected.
        if (magnitude > (ULLONG_MAX - static_cast<unsigned>(digit)) / static_cast<unsigned>(base)) return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    // The negative range reaches one further: -9223372036854775808 is accepted, the same digits
    // without the sign are not.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    if (magnitude > limit) return false;
    // Negates while still unsigned, because the magnitude of the lowest long long does not fit the
    // signed type and negating it there would overflow.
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

// Takes the trimmed name. A "]" would end the name early on reading: "a]b" would come back as "a".
// An empty name passes, as "[]" reads back as one.
bool writableSection(const std::string& section) { return section.find_first_of("]\r\n") == std::string::npos; }

// Each break character becomes one blank, so a CR LF pair turns into two.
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
    // A path that is not a regular file counts as a failed read, so it is never opened here and
    // save will refuse to replace it.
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
        // A signal can interrupt the read before any data arrives; that is no failure, so the read
        // is repeated.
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
    // After a failed read the partial data is dropped and the object stays without lines or index,
    // so lookups give defaults.
    if (!m_readFailed) splitLines(data);
}

IniFile IniFile::fromText(std::string path, const std::string& text) {
    IniFile ini{std::string()};
    // The path is set only after construction, so the constructor never looks at the file that
    // save will write.
    ini.m_path = std::move(path);
    ini.m_existed = true;
    ini.splitLines(text);
    return ini;
}

// "a\r\nb\rc" gives the lines a, b and c with the ends CrLf, Cr and None. A break at the very end
// of the data adds no empty line after it.
void IniFile::splitLines(const std::string& data) {
    // LF, CR LF and a lone CR (old Mac files) all end a line; each line keeps its own end.
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            m_lines.emplace_back(data, start);
            m_lineEnds.push_back(LineEnd::None);
            break;
        }
        const LineEnd lineEnd = data[end] == '\n' ? LineEnd::Lf
                                : end + 1 < data.size() && data[end + 1] == '\n' ? LineEnd::CrLf
                                                                                 : LineEnd::Cr;
        m_lines.emplace_back(data, start, end - start);
        m_lineEnds.push_back(lineEnd);
        start = end + (lineEnd == LineEnd::CrLf ? 2 : 1);
    }
    // A file that is one unterminated line has no end to copy, so new lines keep the default LF.
    if (!m_lineEnds.empty() && m_lineEnds.front() != LineEnd::None) m_lineEnd = m_lineEnds.front();
    buildIndex();
}

// Keeps the two line lists the same length. Section headers and key entries are not adjusted here;
// the caller must do that.
void IniFile::insertLine(std::size_t at, std::string text) {
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
    m_lineEnds.insert(m_lineEnds.begin() + static_cast<std::ptrdiff_t>(at), m_lineEnd);
}

// Runs once, on an empty index. Sections are collected first because the end of one is the header
// of the next, which appendKeys needs.
void IniFile::buildIndex() {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view name;
        if (!sectionOf(m_lines[i], name)) continue;
        m_sectionNames.push_back({nameHash(name), m_sections.size()});
        m_sections.push_back({i, false});
    }
    std::sort(m_sectionNames.begin(), m_sectionNames.end());
    // A section is the first of its name when no section before it of the same hash has it.
    for (auto group = m_sectionNames.begin(); group != m_sectionNames.end();) {
        auto next = group;
        while (next != m_sectionNames.end() && next->hash == group->hash) ++next;
        // Different names can share a hash, so each section is compared by name with those before
        // it in the group. The sort put these in file order: of [A], [b], [a], the third is not
        // first.
        for (auto it = group; it != next; ++it) {
            bool first = true;
            for (auto before = group; before != it && first; ++before)
                first = !sameName(sectionName(before->section), sectionName(it->section));
            m_sections[it->section].first = first;
        }
        group = next;
    }
    // Going up by section number lets each call append at the end and still leave m_keyLines
    // sorted as a whole.
    for (std::size_t s = 0; s < m_sections.size(); ++s)
        if (m_sections[s].first) appendKeys(s);
}

// Sorts only the entries it adds. The table stays in order only if this section is the highest in
// it; otherwise the caller must move the new entries, as indexKeysAgain does.
void IniFile::appendKeys(std::size_t section) {
    const std::ptrdiff_t added = static_cast<std::ptrdiff_t>(m_keyLines.size());
    const std::size_t header = m_sections[section].header;
    for (std::size_t i = header + 1, end = sectionEnd(section); i < end; ++i) {
        std::string_view k, v;
        if (keyValueOf(m_lines[i], k, v)) m_keyLines.push_back({section, nameHash(k), i - header});
    }
    std::sort(m_keyLines.begin() + added, m_keyLines.end());
}

void IniFile::indexKeysAgain(std::size_t section) {
    // Hash 0 and offset 0 sort before or equal to any entry of a section, so the two searches
    // enclose exactly this section's entries.
    const auto from = std::lower_bound(m_keyLines.begin(), m_keyLines.end(), KeyLine{section, 0, 0});
    const auto to = std::lower_bound(from, m_keyLines.end(), KeyLine{section + 1, 0, 0});
    // Kept as an index, because appending may reallocate the vector and invalidate iterators.
    const std::ptrdiff_t at = m_keyLines.erase(from, to) - m_keyLines.begin();
    const std::ptrdiff_t added = static_cast<std::ptrdiff_t>(m_keyLines.size());
    appendKeys(section);
    // Brings the new tail to where the old entries were. With entries of sections 0 0 1 1 2 and
    // one key left in section 1, the table goes 0 0 2, then 0 0 2 1, then 0 0 1 2.
    std::rotate(m_keyLines.begin() + at, m_keyLines.begin() + added, m_keyLines.end());
}

// Parsed from the header line at each call, so the view must not be kept across a change to
// m_lines.
std::string_view IniFile::sectionName(std::size_t section) const {
    std::string_view name;
    sectionOf(m_lines[m_sections[section].header], name);
    return name;
}

// Blank lines and comments ahead of the next header belong to this section. The answer is right
// only while the headers match m_lines, so writers move them before relying on it.
std::size_t IniFile::sectionEnd(std::size_t section) const {
    return section + 1 < m_sections.size() ? m_sections[section + 1].header : m_lines.size();
}

// The count is signed, negative after a deletion. Key entries need no change, being relative to
// their header.
void IniFile::moveSectionsAfter(std::size_t section, std::ptrdiff_t lines) {
    for (std::size_t s = section + 1; s < m_sections.size(); ++s)
        m_sections[s].header = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_sections[s].header) + lines);
}

// Entries of equal hash are in file order, so the first whose name matches is the first section of
// that name; the name test skips hash collisions.
std::size_t IniFile::findSection(std::string_view name) const {
    const std::string_view wanted = trim(name);
    const std::size_t hash = nameHash(wanted);
    for (auto it = std::lower_bound(m_sectionNames.begin(), m_sectionNames.end(), SectionName{hash, 0});
         it != m_sectionNames.end() && it->hash == hash; ++it)
        if (sameName(sectionName(it->section), wanted)) return it->section;
    return npos;
}

// Expects a section that is first of its name, since others have no entries. Equal hashes are
// ordered by offset, so the earliest of repeated keys is found.
std::size_t IniFile::keyLineIn(std::size_t section, std::string_view key) const {
    const std::size_t hash = nameHash(key), header = m_sections[section].header;
    for (auto it = std::lower_bound(m_keyLines.begin(), m_keyLines.end(), KeyLine{section, hash, 0});
         it != m_keyLines.end() && it->section == section && it->hash == hash; ++it) {
        std::string_view k, v;
        keyValueOf(m_lines[header + it->offset], k, v);
        if (sameName(k, key)) return header + it->offset;
    }
    return npos;
}

std::size_t IniFile::findKeyLine(const std::string& section, const std::string& key) const {
    const std::string_view wantKey = trim(key);
    const std::size_t s = findSection(section);
    return wantKey.empty() || s == npos ? npos : keyLineIn(s, wantKey);
}

void IniFile::deleteKey(const std::string& section, const std::string& key) {
    // A repeat of the key would count once the first is gone: every one of them goes.
    const std::string_view wantKey = trim(key);
    const std::size_t s = findSection(section);
    if (wantKey.empty() || s == npos || keyLineIn(s, wantKey) == npos) return;
    const std::size_t end = sectionEnd(s);
    // Lines to keep slide up over deleted ones, each with its own end. With the header at 3, end 8
    // and keys a, b, a, c, deleting "a" moves b to 4 and c to 5, leaves kept at 6, and erases 6
    // and 7.
    std::size_t kept = m_sections[s].header + 1;
    for (std::size_t i = kept; i < end; ++i) {
        std::string_view k, v;
        if (keyValueOf(m_lines[i], k, v) && sameName(k, wantKey)) continue;
        if (kept != i) {
            m_lines[kept] = std::move(m_lines[i]);
            m_lineEnds[kept] = std::move(m_lineEnds[i]);
        }
        ++kept;
    }
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(kept), m_lines.begin() + static_cast<std::ptrdiff_t>(end));
    m_lineEnds.erase(m_lineEnds.begin() + static_cast<std::ptrdiff_t>(kept),
                     m_lineEnds.begin() + static_cast<std::ptrdiff_t>(end));
    // Must come before indexKeysAgain, which finds the end of the section from the next header.
    moveSectionsAfter(s, -static_cast<std::ptrdiff_t>(end - kept));
    indexKeysAgain(s);
}

// Leaves value untouched when the key is not found, and gives true with an empty value for "key=".
bool IniFile::readRaw(const std::string& section, const std::string& key, std::string& value) const {
    const std::size_t line = findKeyLine(section, key);
    if (line == npos) return false;
    std::string_view k, v;
    keyValueOf(m_lines[line], k, v);
    // A cut can end on a blank: drop it as reading drops every value's trailing blanks, so
    // that a value read, written back and read again is the same.
    value = std::string(trim(v.substr(0, kMaxValueLength)));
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

// Words are not understood: "true" or "yes" is no integer and gives the default.
bool IniFile::readBool(const std::string& section, const std::string& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::hasSection(const std::string& section) const { return findSection(section) != npos; }

bool IniFile::hasKey(const std::string& section, const std::string& key) const {
    return findKeyLine(section, key) != npos;
}

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::string> names;
    for (std::size_t s = 0; s < m_sections.size(); ++s)
        if (m_sections[s].first) names.emplace_back(sectionName(s));
    return names;
}

std::vector<std::string> IniFile::keyNames(const std::string& section) const {
    std::vector<std::string> names;
    const std::size_t s = findSection(section);
    if (s == npos) return names;
    // Walks the lines because the index is in hash order, not file order. A repeated key is listed
    // once, at the line a lookup would find.
    for (std::size_t i = m_sections[s].header + 1, end = sectionEnd(s); i < end; ++i) {
        std::string_view k, v;
        if (keyValueOf(m_lines[i], k, v) && keyLineIn(s, k) == i) names.emplace_back(k);
    }
    return names;
}

// All checks come before the first change, so a refused name leaves lines and index alone. The
// names are copied trimmed, the form in which reading returns them.
bool IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string sectionName(trim(section)), keyName(trim(key));
    if (!writableKey(keyName) || !writableSection(sectionName)) return false;
    const std::string newValue = oneLine(value);
    const std::size_t s = findSection(sectionName);
    if (s != npos) {
        if (const std::size_t keyLine = keyLineIn(s, keyName); keyLine != npos) {
            std::string& line = m_lines[keyLine];
            // Keeps all up to and including the first "=", so "Name = old" becomes "Name =new".
            // Neither key nor position changes, so the index stays valid.
            line = line.substr(0, line.find('=') + 1) + newValue;
            return true;
        }
        const std::size_t header = m_sections[s].header;
        // Steps back over trailing blank lines, but not above the header, so the gap before the
        // next section stays. With the header at 0, a key at 1, blanks at 2 and 3 and the next
        // header at 4, the key goes in at 2 and that header moves to 5.
        std::size_t at = sectionEnd(s);
        while (at > header + 1 && trim(m_lines[at - 1]).empty()) --at;
        insertLine(at, keyName + "=" + newValue);
        moveSectionsAfter(s, 1);
        // Key lines are never blank: the new one comes after every other key of its section.
        const KeyLine added{s, nameHash(keyName), at - header};
        m_keyLines.insert(std::upper_bound(m_keyLines.begin(), m_keyLines.end(), added), added);
        return true;
    }
    // Separates the new section with a blank line unless the file is empty or already ends in one;
    // a last line holding just a byte-order mark counts as blank.
    if (!m_lines.empty() && !trim(withoutBom(m_lines.back())).empty()) insertLine(m_lines.size(), {});
    const std::size_t added = m_sections.size();
    // Recorded after the separator and before the header is inserted, so the line count is the
    // header's own position. It is first of its name because findSection found none.
    m_sections.push_back({m_lines.size(), true});
    insertLine(m_lines.size(), "[" + sectionName + "]");
    insertLine(m_lines.size(), keyName + "=" + newValue);
    const SectionName name{nameHash(sectionName), added};
    m_sectionNames.insert(std::upper_bound(m_sectionNames.begin(), m_sectionNames.end(), name), name);
    // The new section has the highest number, so appending keeps the table sorted; its key is one
    // line below the header.
    m_keyLines.push_back({added, nameHash(keyName), 1});
    return true;
}

bool IniFile::writeInteger(const std::string& section, const std::string& key, long long value) {
    return writeString(section, key, std::to_string(value));
}

bool IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    return writeString(section, key, value ? "1" : "0");
}

// Joins each line with its own end, so text that was split and not changed comes back byte for
// byte.
std::string IniFile::text() const {
    static const char* const kEndText[] = {"", "\n", "\r\n", "\r"};   // by LineEnd
    std::string data;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        data += m_lines[i];
        // Only the file's own unterminated last line stays so; a line added after it needs an end.
        const LineEnd end = m_lineEnds[i] == LineEnd::None && i + 1 < m_lines.size() ? m_lineEnd : m_lineEnds[i];
        data += kEndText[static_cast<int>(end)];
    }
    return data;
}

bool IniFile::save() const {
    // The failed-read test comes first: such an object holds no lines from the file, and writing
    // it would replace the contents with next to nothing. A result of replaceFile that tests true
    // means failure.
    return !m_readFailed && !replaceFile(m_path, text());
}

}  // namespace platform
