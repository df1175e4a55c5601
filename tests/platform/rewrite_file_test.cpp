// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rewrite_file.h"

#include "platform/stdio_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "full_disk.h"
#include "unprivileged_user.h"

#include <sys/wait.h>
#include <unistd.h>
#endif

namespace telvaro {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

constexpr const char* kOld = "[OPTIONS]\nTrace=0\nMyStationId=DL1XYZ\n";

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(RewriteFile, ReplacesTheFileInOneStepAndLeavesNothingBesideIt) {
    test::TempDir dir;
    const std::string file = dir.file("config.ini");
    writeFile(file, kOld);
    // A second name of the old file keeps the old bytes only if the file was
    // replaced; a file rewritten in place would show the new ones there too.
    fs::create_hard_link(file, dir.file("old.ini"));
    EXPECT_TRUE(rewriteFile(file, "[OPTIONS]\nTrace=1\n"));
    EXPECT_TRUE(rewriteFile(file, "[OPTIONS]\nTrace=1\nMyLocator=JO62QM\n"));
    EXPECT_EQ(readFile(file), "[OPTIONS]\nTrace=1\nMyLocator=JO62QM\n");
    EXPECT_EQ(readFile(dir.file("old.ini")), kOld);
    fs::remove(dir.file("old.ini"));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"config.ini"});
}

TEST(RewriteFile, PutsTheNewContentOnTheDiskBeforeItTakesThePlaceOfTheOld) {
    struct Case {
        const char* name;
        bool moveRefused;
        std::vector<std::string> calls;
    };
    const std::string content = "[OPTIONS]\nTrace=1\n";
    // What each call found on the disk: after a power cut the system keeps
    // the move, and only a sync before it keeps the bytes that it moved.
    const Case cases[] = {
        {"replaced", false, {"sync beside: " + content, "move beside -> config.ini"}},
        {"the move refused: rewritten in place",
         true,
         {"sync beside: " + content, "move beside -> config.ini (refused)",
          "sync in place: " + content}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string file = dir.file("config.ini");
        const std::string beside = temporaryFor(file);
        writeFile(file, kOld);
        std::vector<std::string> calls;
        RewriteCalls recorded;
        recorded.syncToDisk = [&](std::FILE* stream) {
            const bool synced = syncToDisk(stream);
            calls.push_back(fs::exists(beside) ? "sync beside: " + readFile(beside)
                                               : "sync in place: " + readFile(file));
            return synced;
        };
        recorded.moveIntoPlace = [&](const std::string& temporary, const std::string& target) {
            calls.push_back(std::string("move ") + (temporary == beside ? "beside" : temporary) +
                            " -> " + fs::path(target).filename().string() +
                            (c.moveRefused ? " (refused)" : ""));
            return !c.moveRefused && moveIntoPlace(temporary, target);
        };

        EXPECT_TRUE(rewriteFile(file, content, recorded));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(readFile(file), content);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"config.ini"});
    }
}

#ifdef _WIN32

TEST(RewriteFile, FileHeldOpenByAnotherProgramIsWrittenWhereItSharesWriting) {
    struct Case {
        const char* name;
        DWORD sharing;
        bool stored;
    };
    // Windows moves no file over one that another program holds open without
    // shared deletion, as most programs open files: a file whose holder shares
    // writing takes the content in place, one whose holder does not keeps its
    // old content whole.
    for (const Case c : {Case{"sharing writes", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
                         Case{"sharing reads only", FILE_SHARE_READ, false}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string file = dir.file("config.ini");
        writeFile(file, kOld);
        const HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, c.sharing, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(rewriteFile(file, "[OPTIONS]\nTrace=1\n"), c.stored);
        CloseHandle(held);
        EXPECT_EQ(readFile(file), c.stored ? "[OPTIONS]\nTrace=1\n" : kOld);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"config.ini"});
    }
}

#else

// Symbolic links, permission bits, folders that refuse new files and a limit
// on a file's size are POSIX matters: on Windows a symbolic link takes rights
// an ordinary user lacks, files and folders carry only a read-only attribute,
// which folders ignore, and nothing limits the size of the files a program
// writes.

TEST(RewriteFile, LinkedFileGetsTheContentAndStaysALink) {
    struct Case {
        const char* name;
        /** Links `link` to `file`, a file of kOld in another folder. */
        std::function<void(const fs::path& link, const fs::path& file)> setUp;
    };
    const Case cases[] = {
        {"absolute link",
         [](const fs::path& link, const fs::path& file) { fs::create_symlink(file, link); }},
        {"relative link",
         [](const fs::path& link, const fs::path&) {
             fs::create_symlink("../dotfiles/config.ini", link);
         }},
        {"link to a link",
         [](const fs::path& link, const fs::path& file) {
             fs::create_symlink(file, link.parent_path() / "middle.ini");
             fs::create_symlink("middle.ini", link);
         }},
        {"link to a file not made yet",
         [](const fs::path& link, const fs::path& file) {
             fs::remove(file);
             fs::create_symlink(file, link);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::create_directories(dir.path() / "Telvaro");
        fs::create_directories(dir.path() / "dotfiles");
        const fs::path link = dir.path() / "Telvaro" / "config.ini";
        const fs::path file = dir.path() / "dotfiles" / "config.ini";
        writeFile(file, kOld);
        c.setUp(link, file);
        const fs::path linkedTo = fs::read_symlink(link);

        EXPECT_TRUE(rewriteFile(link.string(), "[OPTIONS]\nTrace=1\n"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), linkedTo);
        EXPECT_EQ(readFile(file), "[OPTIONS]\nTrace=1\n");
        EXPECT_EQ(namesIn(dir.path() / "dotfiles"), std::vector<std::string>{"config.ini"});
    }
}

TEST(RewriteFile, FileKeepsItsPermissionBits) {
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        test::TempDir dir;
        const std::string file = dir.file("config.ini");
        writeFile(file, kOld);
        fs::permissions(file, mode);
        EXPECT_TRUE(rewriteFile(file, "[OPTIONS]\nTrace=1\n"));
        EXPECT_EQ(readFile(file), "[OPTIONS]\nTrace=1\n");
        EXPECT_EQ(fs::status(file).permissions(), mode);
    }
}

TEST(RewriteFile, SyncAsksTheSystemToPutTheBytesOnTheDisk) {
    // A pipe takes the bytes but has no disk to put them on: only a stream
    // whose bytes the system was asked to sync fails there.
    test::TempDir dir;
    StdioFile file = openStdioFile(dir.file("config.ini"), "wb");
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fputs("[OPTIONS]\n", file.get()), 1);
    EXPECT_TRUE(syncToDisk(file.get()));

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::FILE* pipe = ::fdopen(ends[1], "wb");
    ASSERT_NE(pipe, nullptr);
    ASSERT_EQ(std::fputs("[OPTIONS]\n", pipe), 1);
    EXPECT_FALSE(syncToDisk(pipe));
    std::fclose(pipe);
    ::close(ends[0]);
}

class RewriteFileAsUserTest : public testing::Test {
protected:
    void SetUp() override {
        if (!user.unavailable().empty()) {
            GTEST_SKIP() << user.unavailable();
        }
        fs::create_directory(folder);
        writeFile(file, kOld);
        user.own(folder);
    }

    test::UnprivilegedUser user;
    test::TempDir dir;
    fs::path folder = dir.path() / "Telvaro";
    std::string file = (folder / "config.ini").string();
};

TEST(RewriteFile, TwoProcessesWritingAtOnceAlwaysLeaveOneWholeContent) {
    test::TempDir dir;
    const std::string file = dir.file("config.ini");
    const std::string mine = "[OPTIONS]\n" + std::string(3000, 'a') + "\n";
    const std::string theirs = "[OPTIONS]\n" + std::string(5000, 'b') + "\n";
    writeFile(file, mine);
    const pid_t other = ::fork();
    ASSERT_NE(other, -1);
    if (other == 0) {
        bool stored = true;
        for (int i = 0; i < 300; ++i) {
            stored = rewriteFile(file, theirs) && stored;
        }
        ::_exit(stored ? 0 : 1);
    }
    int failed = 0;
    int mixed = 0;
    for (int i = 0; i < 300; ++i) {
        failed += rewriteFile(file, mine) ? 0 : 1;
        const std::string now = readFile(file);
        mixed += now == mine || now == theirs ? 0 : 1;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"config.ini"});
}

TEST_F(RewriteFileAsUserTest, ReadOnlyFolderTakesTheContentInPlace) {
    fs::permissions(folder, fs::perms(0555));
    for (const std::string content :
         {"[OPTIONS]\nTrace=1\n", "[OPTIONS]\nTrace=1\nMyStationId=DL1XYZ\n"
                                  "MyLocator=JO62QM\nRxLog=/home/op/"
                                  "MAP65/map65_rx.log\n"}) {
        bool stored = false;
        user.run([&] { stored = rewriteFile(file, content); });
        EXPECT_TRUE(stored);
        EXPECT_EQ(readFile(file), content);
    }
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"config.ini"});
}

TEST_F(RewriteFileAsUserTest, FullDiskLeavesTheOldContentWhole) {
    const std::string longer = std::string(kOld) + "MyLocator=JO62QM\n";
    for (const fs::perms folderMode : {fs::perms(0755), fs::perms(0555)}) {
        SCOPED_TRACE(folderMode == fs::perms(0755) ? "beside the file" : "in place");
        fs::permissions(folder, folderMode);
        bool stored = true;
        {
            const test::FullDisk full(std::string(kOld).size() + 4);
            user.run([&] { stored = rewriteFile(file, longer); });
        }
        EXPECT_FALSE(stored);
        EXPECT_EQ(readFile(file), kOld);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"config.ini"});
    }
}

TEST_F(RewriteFileAsUserTest, ReadOnlyFileInAReadOnlyFolderIsRefused) {
    fs::permissions(file, fs::perms(0444));
    fs::permissions(folder, fs::perms(0555));
    bool stored = true;
    user.run([&] { stored = rewriteFile(file, "[OPTIONS]\nTrace=1\n"); });
    EXPECT_FALSE(stored);
    EXPECT_EQ(readFile(file), kOld);
}

#endif

} // namespace
} // namespace telvaro
