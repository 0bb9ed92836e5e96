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
//  - Only a regular file is replaced. An existing target (after following links) that is
//    a FIFO, a device node or a socket is refused with the reason "Not a regular file", a
//    folder with the system's "Is a directory": a save never puts a plain file where a
//    program expects such a node, and never opens it (a FIFO would block the save).
//  - Read-only target: an existing target that the effective user of this process may not
//    write (faccessat(W_OK, AT_EACCESS) fails: "Permission denied", or "Read-only file
//    system") is refused, and so is one with no write bit for anyone (mode & 0222 == 0)
//    even for root. Renaming would need only the folder's permission, so without this a
//    read-only file would be replaced.
//  - A refused target is left exactly as it was (content, mode, kind) and nothing is
//    created beside it.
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
    // Refuses a target that is read-only or not a regular file, or creates the temporary
    // file, at once; failed() tells whether it could.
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
    void fail(std::string reason);

    std::string m_target;   // path with its symbolic links followed
    std::string m_temp;
    std::string m_error;
    int m_fd = -1;
    bool m_keepMode = false;
    unsigned m_mode = 0;
    bool m_done = false;    // committed, or failed and cleaned up
};

// The reason a save onto path would be refused before anything is written (links followed:
// not a regular file, a folder, read-only, a chain of links too long), or nothing when the
// target may be replaced or does not exist yet. Looks at the target only; never opens it.
std::optional<std::string> refusalToReplace(const std::string& path);

// Replaces the file at path with content; nothing on success, else the system's reason.
std::optional<std::string> replaceFile(const std::string& path, std::string_view content);
inline std::optional<std::string> replaceFile(const std::string& path, std::span<const std::uint8_t> content) {
    return replaceFile(path, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

}  // namespace platform
