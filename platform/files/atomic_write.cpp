#include "platform/files/atomic_write.h"

#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kMaxLinks = 40;   // the kernel's own limit on a chain of links

// path up to and including its last "/", or empty for a bare name.
std::string folderPrefix(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file path finally names; 0, or the errno that stopped the walk.
int followLinks(std::string path, std::string& target) {
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;   // a missing file is created under this name
            return 0;
        }
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= buffer.size()) return ENAMETOOLONG;   // changed under us
        const std::string link(buffer.data(), static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : folderPrefix(path) + link;
    }
    return ELOOP;
}

std::string errorText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string randomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string s;
    for (int i = 0; i < 6; ++i) s += kChars[pick(seed)];
    return s;
}

const char* const kNotRegularFile = "Not a regular file";

// Empty when the existing file st describes may be replaced, else the reason it may not.
// Only a regular file is replaced: renaming over a FIFO, a device node or a socket would
// put a plain file where programs expect that node (as root, for the whole system); a
// folder cannot be replaced by a file. Replacing needs only the folder's permission, so
// the file's own is asked first, for the effective user (the one whose rights the rename
// uses): a file that user may not write stays as it is. One without a write bit for
// anyone is read-only for root too, as the user who made it so meant.
std::string refusalOfExisting(const std::string& file, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return errorText(EISDIR);
    if (!S_ISREG(st.st_mode)) return kNotRegularFile;
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return errorText(errno);   // EACCES, EROFS
    if ((st.st_mode & 0222) == 0) return errorText(EACCES);
    return {};
}

void syncFolder(const std::string& file) {
    std::string folder = folderPrefix(file);
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicWrite::AtomicWrite(const std::string& path) {
    if (const int err = followLinks(path, m_target)) {
        fail(err);
        return;
    }
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0) {
        if (std::string refusal = refusalOfExisting(m_target, st); !refusal.empty()) {
            fail(std::move(refusal));
            return;
        }
        m_keepMode = true;
        m_mode = st.st_mode & 07777;
    }
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temp = m_target + ".tmp" + randomSuffix();
        // 0666 less the umask for a new file; an existing file's mode is set at commit.
        do {
            m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) {
        const int err = errno;
        m_temp.clear();   // not ours: never removed
        fail(err);
    }
}

AtomicWrite::~AtomicWrite() {
    if (!m_done) fail(ECANCELED);
}

void AtomicWrite::fail(int err) { fail(errorText(err)); }

void AtomicWrite::fail(std::string reason) {
    if (m_error.empty()) m_error = std::move(reason);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
    m_done = true;
}

bool AtomicWrite::write(const void* data, std::size_t size) {
    if (m_done) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicWrite::commit() {
    if (m_done) return false;
    if ((m_keepMode && ::fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0) || ::fsync(m_fd) != 0) {
        fail(errno);
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        fail(errno);
        return false;
    }
    m_temp.clear();
    m_done = true;
    syncFolder(m_target);
    return true;
}

std::optional<std::string> refusalToReplace(const std::string& path) {
    std::string target;
    if (const int err = followLinks(path, target)) return errorText(err);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return std::nullopt;   // absent: it is created
    std::string refusal = refusalOfExisting(target, st);
    if (refusal.empty()) return std::nullopt;
    return refusal;
}

std::optional<std::string> replaceFile(const std::string& path, std::string_view content) {
    AtomicWrite file(path);
    if (file.write(content.data(), content.size()) && file.commit()) return std::nullopt;
    return file.error();
}

}  // namespace platform
