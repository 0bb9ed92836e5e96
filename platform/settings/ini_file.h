#pragma once
// INI files with the semantics of the Windows profile functions:
//  - section and key matched without regard to case and surrounding blanks;
//  - a missing file, section or key yields the caller's default;
//  - writing one key keeps every other line of the file as it was;
//  - saved atomically (written beside, then renamed), so a failed save keeps the old file.
// Reading caps the file at 4 MiB; a larger or unreadable file reads as empty.
#include <string>
#include <vector>

namespace platform {

class IniFile {
public:
    explicit IniFile(std::string path);   // loads at once if the file exists

    const std::string& path() const { return m_path; }
    bool existed() const { return m_existed; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Decimal, or hexadecimal with "0x" or "$"; the default when missing or not an integer.
    long long readInteger(const std::string& section, const std::string& key, long long defaultValue) const;
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;  // "0" false, other integers true
    bool hasSection(const std::string& section) const;
    bool hasKey(const std::string& section, const std::string& key) const;
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(const std::string& section) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, long long value);
    void writeBool(const std::string& section, const std::string& key, bool value);  // "1" / "0"

    // Writes the file atomically; returns false (old file kept) when it cannot.
    bool save() const;

private:
    std::string m_path;
    bool m_existed = false;
    std::vector<std::string> m_lines;     // the file as read, edited in place by writes
};

}  // namespace platform
