/*
 * Makes a uniquely named folder on construction and resolves later names against it. Failing to
 * create the folder or to write a file throws, while removal ignores errors.
 */
#include "testing/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir(const std::string& prefix) : TempDir(prefix, fs::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& prefix, const std::string& parent) {
    std::string pattern = (fs::path(parent) / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern then holds the real path; parent must
    // already exist.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder like " + pattern);
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    fs::remove_all(m_path, ignored);
}

// name must be relative: with an absolute one, / drops m_path.
std::string TempDir::file(const std::string& name) const { return (fs::path(m_path) / name).string(); }

std::string TempDir::writeFile(const std::string& name, const std::string& content) const {
    const fs::path path = file(name);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushing here brings out errors, such as a full disk, that the stream's destructor would
    // swallow.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string TempDir::readFile(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path)) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
