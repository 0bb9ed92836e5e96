#include "platform/files/atomic_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "testing/file_size_limit.h"
#include "testing/ordinary_user.h"
#include "testing/temp_dir.h"
#include "testing/wait_until.h"

using platform::AtomicWrite;
using platform::replaceFile;

namespace {

class AtomicWriteTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return folder.file(name); }
    unsigned modeOf(const std::string& name) const {
        struct stat st {};
        return ::stat(path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static unsigned currentUmask() {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }
    bool isLink(const std::string& name) const {
        struct stat st {};
        return ::lstat(path(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }

    testsupport::TempDir folder{"atomic-write"};
};

// replaceFile(path, content) for each path, in a child process as an ordinary user (see
// testing/ordinary_user.h): for each path "written" or the reason given.
std::vector<std::string> replaceAsOtherUser(const std::vector<std::string>& paths, const std::string& content,
                                            testsupport::ChildUser user = testsupport::ChildUser::Nobody) {
    const std::string report = testsupport::reportAsOrdinaryUser(
        [&] {
            std::string lines;
            for (const std::string& path : paths) lines += replaceFile(path, content).value_or("written") + "\n";
            return lines;
        },
        user);
    std::vector<std::string> results;
    for (std::size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
        results.push_back(report.substr(start, end - start));
    return results;
}

TEST_F(AtomicWriteTest, WritesNewAndExistingFilesWhole) {
    const mode_t previousMask = ::umask(027);
    const std::string binary("a\0b\r\n\xff", 6);
    EXPECT_EQ(replaceFile(path("new.bin"), binary), std::nullopt);
    EXPECT_EQ(folder.readFile("new.bin"), binary);
    EXPECT_EQ(modeOf("new.bin"), 0640u) << "0666 less the umask";

    folder.writeFile("old.txt", std::string(5000, 'o'));
    EXPECT_EQ(replaceFile(path("old.txt"), "short"), std::nullopt);
    EXPECT_EQ(folder.readFile("old.txt"), "short");
    EXPECT_EQ(replaceFile(path("old.txt"), ""), std::nullopt);
    EXPECT_EQ(folder.readFile("old.txt"), "");
    ::umask(previousMask);

    // Written in pieces, as a coder streams its output; nothing shows before the commit.
    folder.writeFile("stream.bin", "before");
    {
        AtomicWrite file(path("stream.bin"));
        ASSERT_FALSE(file.failed()) << file.error();
        const std::string piece(70000, 'x');
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.write(piece.data(), piece.size()));
        EXPECT_EQ(folder.readFile("stream.bin"), "before");
        ASSERT_TRUE(file.commit()) << file.error();
        EXPECT_FALSE(file.write("y", 1)) << "a committed file takes nothing more";
    }
    EXPECT_EQ(folder.readFile("stream.bin"), std::string(210000, 'x'));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"new.bin", "old.txt", "stream.bin"}))
        << "no temporary file left behind";
}

TEST_F(AtomicWriteTest, KeepsTheModeOfTheFileItReplaces) {
    for (unsigned mode : {0600u, 0640u, 0200u, 0751u, 02755u}) {
        SCOPED_TRACE(mode);
        folder.writeFile("kept", "old");
        ASSERT_EQ(::chmod(path("kept").c_str(), mode), 0);
        EXPECT_EQ(replaceFile(path("kept"), "new"), std::nullopt);
        EXPECT_EQ(modeOf("kept"), mode);
        // A write-only file is read back by its owner once it may read it (root could
        // at once; an ordinary user could not).
        ASSERT_EQ(::chmod(path("kept").c_str(), mode | 0400), 0);
        EXPECT_EQ(folder.readFile("kept"), "new");
    }
}

TEST_F(AtomicWriteTest, FollowsSymbolicLinksAndKeepsThem) {
    std::filesystem::create_directory(path("real"));
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;   // link name -> what it holds
        std::string writtenName;    // given to replaceFile
        std::string targetName;     // where the content must land
        bool targetExists;
    } cases[] = {
        {"relative", {{"rel.ini", "real/a.ini"}}, "rel.ini", "real/a.ini", true},
        {"absolute", {{"abs.ini", path("real/b.ini")}}, "abs.ini", "real/b.ini", true},
        {"chain, relative to each link's folder", {{"chain1", "real/chain2"}, {"real/chain2", "c.ini"}},
         "chain1", "real/c.ini", true},
        {"dangling: the target is created", {{"dangling.ini", "real/d.ini"}}, "dangling.ini", "real/d.ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.targetExists) {
            folder.writeFile(c.targetName, "old");
            ASSERT_EQ(::chmod(path(c.targetName).c_str(), 0604), 0);
        }
        for (const auto& [link, holds] : c.links) ASSERT_EQ(::symlink(holds.c_str(), path(link).c_str()), 0);
        EXPECT_EQ(replaceFile(path(c.writtenName), "new"), std::nullopt);
        for (const auto& link : c.links) EXPECT_TRUE(isLink(link.first)) << link.first;
        EXPECT_FALSE(isLink(c.targetName));
        EXPECT_EQ(folder.readFile(c.targetName), "new");
        EXPECT_EQ(modeOf(c.targetName), c.targetExists ? 0604u : 0666u & ~currentUmask());
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"abs.ini", "chain1", "dangling.ini", "real", "rel.ini"}));
    std::vector<std::string> inReal;
    for (const auto& entry : std::filesystem::directory_iterator(path("real")))
        inReal.push_back(entry.path().filename().string());
    std::sort(inReal.begin(), inReal.end());
    EXPECT_EQ(inReal, (std::vector<std::string>{"a.ini", "b.ini", "c.ini", "chain2", "d.ini"}));

    ASSERT_EQ(::symlink("loop2", path("loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", path("loop2").c_str()), 0);
    EXPECT_EQ(replaceFile(path("loop1"), "x"), "Too many levels of symbolic links");
    EXPECT_TRUE(isLink("loop1") && isLink("loop2"));
}

// A read-only file is refused even though its folder would let the rename replace it:
// one without a write bit for anyone even as root; one its user may not write, checked in
// a child process that gives up root, in a folder open to all (a file whose owner has no
// write bit is such a file for root's child and for an ordinary user alike); and, as root,
// root's own file for a child whose effective user is nobody while its real user stays
// root (the rename runs with the effective user's rights, so that user's permission is the
// one asked). The file stays byte for byte, mode included, nothing is left beside it, and
// the system's reason is given.
TEST_F(AtomicWriteTest, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const bool root = ::geteuid() == 0;
    enum class Writer { ThisProcess, UserOnOwnFile, UserOnRootsFile, EffectiveUserOnRootsFile };
    struct Case {
        const char* name;
        Writer writer;
        std::string file;   // the file that keeps or takes the content
        unsigned mode;
        std::string link;   // empty, or a link to file that is written through instead
        bool refused;
    };
    std::vector<Case> cases = {
        {"no write bit for anyone", Writer::ThisProcess, "ro.bin", 0444, "", true},
        {"only read and execute bits", Writer::ThisProcess, "rx.bin", 0555, "", true},
        {"a link to a read-only file", Writer::ThisProcess, "ro-target.bin", 0444, "ro-link.bin", true},
        {"writable: replaced, mode kept", Writer::ThisProcess, "rw.bin", 0640, "", false},
        {"the user's own read-only file", Writer::UserOnOwnFile, "user-ro.bin", 0444, "", true},
        {"the user's own file, no write bit for its owner only", Writer::UserOnOwnFile, "user-466.bin", 0466, "", true},
        {"the user's own writable file", Writer::UserOnOwnFile, "user-rw.bin", 0604, "", false},
    };
    if (root) {   // only root can give a file to another user than itself, or be two users at once
        cases.push_back({"root's file, writable by root only", Writer::UserOnRootsFile, "roots.bin", 0644, "", true});
        cases.push_back({"a link to root's file", Writer::UserOnRootsFile, "roots-target.bin", 0644, "roots-link.bin", true});
        cases.push_back({"root's file, effective user nobody, real user root", Writer::EffectiveUserOnRootsFile,
                         "roots-euid.bin", 0644, "", true});
        cases.push_back({"a file open to all, effective user nobody", Writer::EffectiveUserOnRootsFile,
                         "open-euid.bin", 0666, "", false});
    }
    const std::string old = "old content\n";
    std::vector<std::string> userPaths, effectivePaths;
    for (const Case& c : cases) {
        folder.writeFile(c.file, old);
        if (root && c.writer == Writer::UserOnOwnFile) {
            ASSERT_EQ(::chown(path(c.file).c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chmod(path(c.file).c_str(), c.mode), 0);
        if (!c.link.empty()) {
            ASSERT_EQ(::symlink(c.file.c_str(), path(c.link).c_str()), 0);
        }
        const std::string written = path(c.link.empty() ? c.file : c.link);
        if (c.writer == Writer::UserOnOwnFile || c.writer == Writer::UserOnRootsFile) userPaths.push_back(written);
        if (c.writer == Writer::EffectiveUserOnRootsFile) effectivePaths.push_back(written);
    }
    const std::vector<std::string> userResults = replaceAsOtherUser(userPaths, "new");
    ASSERT_EQ(userResults.size(), userPaths.size());
    const std::vector<std::string> effectiveResults =
        effectivePaths.empty() ? std::vector<std::string>{}
                               : replaceAsOtherUser(effectivePaths, "new", testsupport::ChildUser::EffectiveNobody);
    ASSERT_EQ(effectiveResults.size(), effectivePaths.size());

    std::size_t nextUserResult = 0, nextEffectiveResult = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = path(c.link.empty() ? c.file : c.link);
        std::string result;
        switch (c.writer) {
        case Writer::ThisProcess: result = replaceFile(written, "new").value_or("written"); break;
        case Writer::UserOnOwnFile:
        case Writer::UserOnRootsFile: result = userResults[nextUserResult++]; break;
        case Writer::EffectiveUserOnRootsFile: result = effectiveResults[nextEffectiveResult++]; break;
        }
        EXPECT_EQ(result, c.refused ? "Permission denied" : "written");
        EXPECT_EQ(folder.readFile(c.file), c.refused ? old : "new");
        EXPECT_EQ(modeOf(c.file), c.mode);
        if (!c.link.empty()) {
            EXPECT_TRUE(isLink(c.link));
        }
    }
    for (const std::string& name : folder.entries())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
}

// What is not a regular file is never replaced, not even by root: a FIFO, a socket, a
// folder, a link to a FIFO and, when root can make one, a character device node (made in
// the test's own folder, with the numbers of the null device). The save is refused before
// anything is created, never opens the node (a FIFO without a reader would hold it for
// ever: a save still running after the deadline has opened it), and the node stays the
// same node.
TEST_F(AtomicWriteTest, WhatIsNotARegularFileIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* name;
        std::string node;      // what stands at the target
        std::string written;   // given to the save: the node, or a link to it
        std::string reason;
    };
    std::vector<Case> cases = {
        {"a FIFO", "fifo", "fifo", "Not a regular file"},
        {"a link to a FIFO", "linked-fifo", "fifo-link", "Not a regular file"},
        {"a socket", "socket", "socket", "Not a regular file"},
        {"a folder", "folder", "folder", "Is a directory"},
    };
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo(path("linked-fifo").c_str(), 0666), 0);
    ASSERT_EQ(::symlink("linked-fifo", path("fifo-link").c_str()), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path("socket").size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path("socket").c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    folder.writeFile("folder/inside", "x");
    if (::geteuid() == 0) {   // only root may make a device node
        ASSERT_EQ(::mknod(path("device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
        cases.push_back({"a character device", "device", "device", "Not a regular file"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat before {};
        ASSERT_EQ(::lstat(path(c.node).c_str(), &before), 0);
        // The question asked first, then the save.
        auto save = std::async(std::launch::async, [&] {
            return std::make_pair(platform::refusalToReplace(path(c.written)), replaceFile(path(c.written), "new"));
        });
        const bool finished = testsupport::waitUntil(
            [&] { return save.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_TRUE(finished) << "the save blocked on the node";
        if (!finished && S_ISFIFO(before.st_mode)) {
            const int reader = ::open(path(c.node).c_str(), O_RDONLY | O_NONBLOCK);   // lets a blocked open through
            save.wait();
            if (reader >= 0) ::close(reader);
        }
        const auto [refusal, saved] = save.get();
        EXPECT_EQ(refusal, c.reason);
        EXPECT_EQ(saved, c.reason);

        struct stat after {};
        ASSERT_EQ(::lstat(path(c.node).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        if (c.written != c.node) {
            EXPECT_TRUE(isLink(c.written));
        }
    }
    EXPECT_EQ(folder.readFile("folder/inside"), "x");
    for (const std::string& name : folder.entries())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
    ::close(listener);
}

// Each way a save can fail for real, even as root: the old file stays whole, the
// temporary file goes, and the system's reason is given.
TEST_F(AtomicWriteTest, FailureLeavesTheOldFileAndNothingBeside) {
    const std::string old = "[Configure]\nComPort=3\n";
    folder.writeFile("kept.ini", old);
    {
        testsupport::FileSizeLimit limit(1000);   // the write stops half-way
        EXPECT_EQ(replaceFile(path("kept.ini"), std::string(4000, 'p')), "File too large");
    }
    EXPECT_EQ(folder.readFile("kept.ini"), old);

    folder.writeFile("folder.ini/inside", "x");   // the rename cannot replace a folder
    EXPECT_EQ(replaceFile(path("folder.ini"), "new"), "Is a directory");
    EXPECT_EQ(folder.readFile("folder.ini/inside"), "x");

    EXPECT_EQ(replaceFile(path("missing/x.ini"), "new"), "No such file or directory");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"folder.ini", "kept.ini"}));

    {   // dropped before its commit
        AtomicWrite file(path("kept.ini"));
        ASSERT_TRUE(file.write("new", 3));
    }
    EXPECT_EQ(folder.readFile("kept.ini"), old);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"folder.ini", "kept.ini"}));

    {   // after a failure every call fails and the first reason stays
        testsupport::FileSizeLimit limit(10);
        AtomicWrite file(path("kept.ini"));
        EXPECT_FALSE(file.write(old.data(), old.size()));
        EXPECT_FALSE(file.write("a", 1));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), "File too large");
    }
    EXPECT_EQ(folder.readFile("kept.ini"), old);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"folder.ini", "kept.ini"}));
}

}  // namespace
