#include "platform/files/atomic_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "testing/file_size_limit.h"
#include "testing/temp_dir.h"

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
    for (unsigned mode : {0600u, 0640u, 0444u, 0751u, 02755u}) {
        SCOPED_TRACE(mode);
        folder.writeFile("kept", "old");
        ASSERT_EQ(::chmod(path("kept").c_str(), mode), 0);
        EXPECT_EQ(replaceFile(path("kept"), "new"), std::nullopt);
        EXPECT_EQ(folder.readFile("kept"), "new");
        EXPECT_EQ(modeOf("kept"), mode);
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
