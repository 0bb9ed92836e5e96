#pragma once
// INI files, read and written one key at a time:
//  - section and key matched without regard to case and surrounding blanks;
//  - a missing file, section or key yields the caller's default;
//  - writing one key keeps every other line of the file as it was;
//  - saved whole through platform/files/atomic_write.h (written beside, then renamed), so a
//    failed save keeps the old file.
// Reading caps the file at 4 MiB; a larger or unreadable file reads as empty.
//
// Syntax: "[name]" opens a section (blanks around it allowed, text after "]" ignored);
// "key=value" lines belong to the section above; the value is the text after the first
// "=", without surrounding blanks (quotes are kept), at most kMaxValueLength characters
// (and without the blanks a cut leaves at its end, so that it reads back as written).
// Lines starting with ";" or "#", lines without "=", and keys before the first section
// are kept but never match. Of repeated sections or keys, the first one counts.
// Bytes are passed through unchanged (the files use the system's 8-bit code page);
// a UTF-8 byte-order mark at the start of a line (the first, in files that have one) is
// kept and ignored. LF, CR LF and a lone CR end a line; a save keeps every line's own end,
// new lines take the first line's end (new files get LF).
//
// Writing: an existing key keeps its line position and spelling and gets the new value;
// a new key goes after the last non-blank line of its section; a new section is appended
// at the end. Line breaks inside a value are written as blanks (they would otherwise
// inject lines into the file). A name that would not read back is refused (the write
// returns false and changes nothing): a key that is empty, holds "=", a line break or
// a byte-order mark, or starts with "[", ";" or "#" (it would read as a section header
// or a comment and could hide the keys after it); a section name holding "]" or a
// line break.
//
// The object holds the file as it was when constructed: for the one-key-at-a-time writes
// of the dialogs, construct, write and save at once. Reading the file builds an index of
// its sections and keys, which every write keeps in step: no lookup reads the lines again.
// A file that exists but could not be read (too large, no permission) is never
// overwritten: save() fails.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
public:
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    static constexpr std::size_t kMaxValueLength = 2047;

    explicit IniFile(std::string path);   // loads at once if the file exists
    // The file at path as if it held text; nothing is read. save() writes to path.
    static IniFile fromText(std::string path, const std::string& text);

    const std::string& path() const { return m_path; }
    bool existed() const { return m_existed; }
    bool readFailed() const { return m_readFailed; }   // existed but could not be read

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Decimal, or hexadecimal with "0x" or "$" (optionally after a sign); the default when
    // missing, not an integer or beyond the range of long long.
    long long readInteger(const std::string& section, const std::string& key, long long defaultValue) const;
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;  // "0" false, other integers true
    bool hasSection(const std::string& section) const;
    bool hasKey(const std::string& section, const std::string& key) const;
    std::vector<std::string> sectionNames() const;   // in file order, as spelt there
    std::vector<std::string> keyNames(const std::string& section) const;

    // False, nothing written, for a section or key name that would not read back.
    bool writeString(const std::string& section, const std::string& key, const std::string& value);
    bool writeInteger(const std::string& section, const std::string& key, long long value);
    bool writeBool(const std::string& section, const std::string& key, bool value);  // "1" / "0"
    void deleteKey(const std::string& section, const std::string& key);  // every line of the key; the section stays

    // The text save() writes.
    std::string text() const;

    // Writes the file atomically; returns false (old file kept) when it cannot.
    bool save() const;

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    enum class LineEnd : unsigned char { None, Lf, CrLf, Cr };

    // Lookups go through an index of the lines, built once on reading and kept in step with
    // every write, so that none of them reads the lines again. It holds positions and
    // hashes of names only: a hash is a hint, the line's own name decides.
    struct Section {
        std::size_t header;   // line of "[...]"
        bool first;           // the first section of its name, the only one read or written
    };
    struct SectionName {      // every section, by hash of its name, then in file order
        std::size_t hash;
        std::size_t section;  // index in m_sections
        auto operator<=>(const SectionName&) const = default;
    };
    // Every key line of the first sections, by section, hash of its name, then position:
    // the first of equal names comes first. The line is counted from the section's header,
    // so lines added or removed in another section leave it as it is.
    struct KeyLine {
        std::size_t section;
        std::size_t hash;
        std::size_t offset;
        auto operator<=>(const KeyLine&) const = default;
    };

    void splitLines(const std::string& data);
    void buildIndex();
    void appendKeys(std::size_t section);   // its entries, at the end of m_keyLines
    void indexKeysAgain(std::size_t section);   // replaces its entries
    std::string_view sectionName(std::size_t section) const;
    std::size_t sectionEnd(std::size_t section) const;   // one past its last line
    void moveSectionsAfter(std::size_t section, std::ptrdiff_t lines);
    std::size_t findSection(std::string_view name) const;   // the first of that name, or npos
    std::size_t keyLineIn(std::size_t section, std::string_view key) const;   // trimmed key; or npos
    std::size_t findKeyLine(const std::string& section, const std::string& key) const;   // or npos
    bool readRaw(const std::string& section, const std::string& key, std::string& value) const;
    void insertLine(std::size_t at, std::string text);   // with the file's line end

    std::string m_path;
    bool m_existed = false;
    bool m_readFailed = false;
    std::vector<std::string> m_lines;     // the file as read, edited in place by writes
    std::vector<LineEnd> m_lineEnds;      // each line's own end; None for an unterminated last line
    LineEnd m_lineEnd = LineEnd::Lf;      // the first line's end; given to new lines
    std::vector<Section> m_sections;      // in file order
    std::vector<SectionName> m_sectionNames;
    std::vector<KeyLine> m_keyLines;
};

}  // namespace platform
