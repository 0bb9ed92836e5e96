#pragma once
// Replacing a file's content whole, so that a failed save never destroys the previous file.
//
// Contract (AtomicWrite and replaceFile alike):
//  - Target: the file path names. A symbolic link at path (or a chain of them, relative or
//    absolute, even one whose last target does not exist yet) is followed, and the file it
//    finally names is written; the links stay links. A chain longer than 40 fails (ELOOP).
//  - The new content goes first to a temporary file in the target's folder, named after
//    the target plus ".tmp" and six random characters and created exclusively, so the
//    rename below never crosses file systems and never takes another writer's file.
//  - Every byte is written or the write fails: a short write (a full disk, a file-size
//    limit) is a failure, never a cut file.
//  - Read-only target: an existing target (after following links) that this process may
//    not write (access(W_OK) fails: "Permission denied", or "Read-only file system") is
//    refused, and so is one with no write bit for anyone (mode & 0222 == 0) even for root.
//    Nothing is created then; the target stays byte for byte as it was. Renaming would
//    need only the folder's permission, so without this a read-only file would be replaced.
//  - Mode: an existing target's permission bits (07777) are kept; a new file gets 0666
//    less the umask. The owner is the writer.
//  - Commit: the data is flushed to the disk (fsync), the file closed and renamed over the
//    target, then the folder is flushed so that the rename survives a power cut. Readers
//    see the old content or the new, whole, never a mixture. Other hard links to the old
//    file keep the old content.
//  - Failure, at any step up to the rename: the temporary file is removed, the target is
//    left exactly as it was (or still absent), and the system's reason is given, in its
//    own words ("No space left on device"). A failed flush of the folder after the rename
//    is not a failure: the new content is in place by then.
//  - An AtomicWrite dropped before commit() removes its temporary file and leaves the
//    target as it was. One object is used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The content written in pieces (for a coder that streams its output).
class AtomicWrite {
public:
    // Refuses a read-only target or creates the temporary file at once; failed() tells
    // whether it could.
    explicit AtomicWrite(const std::string& path);
    ~AtomicWrite();
    AtomicWrite(const AtomicWrite&) = delete;
    AtomicWrite& operator=(const AtomicWrite&) = delete;

    // Appends size bytes; false, then and for every later call, once anything failed.
    bool write(const void* data, std::size_t size);
    // Puts the content in place; false when anything failed, before or now.
    bool commit();

    bool failed() const { return !m_error.empty(); }
    // The system's reason of the first failure; empty while there is none.
    const std::string& error() const { return m_error; }

private:
    void fail(int err);

    std::string m_target;   // path with its symbolic links followed
    std::string m_temp;
    std::string m_error;
    int m_fd = -1;
    bool m_keepMode = false;
    unsigned m_mode = 0;
    bool m_done = false;    // committed, or failed and cleaned up
};

// Replaces the file at path with content; nothing on success, else the system's reason.
std::optional<std::string> replaceFile(const std::string& path, std::string_view content);
inline std::optional<std::string> replaceFile(const std::string& path, std::span<const std::uint8_t> content) {
    return replaceFile(path, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

}  // namespace platform
