#pragma once
// A fresh folder under the system's temporary directory (or under parent), removed with
// everything in it when the object dies.
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "dizuvoz-test");
    // parent + "/" + prefix + "-" and six characters: a path of a known length.
    TempDir(const std::string& prefix, const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path()/name; name may hold sub-folders.
    std::string file(const std::string& name) const;

    // Writes content as is, creating the sub-folders name needs; returns the full path.
    std::string writeFile(const std::string& name, const std::string& content) const;
    // The whole file, or an empty string when it cannot be read.
    std::string readFile(const std::string& name) const;
    // Names of the entries directly in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

}  // namespace testsupport
