// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include "temp_dir.h"
#include "unprivileged_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#ifndef _WIN32
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>
#endif

namespace telvaro {
namespace {

namespace fs = std::filesystem;
using Result = FolderLock::Result;

TEST(FolderLock, OneHolderAtATimeAndOtherFoldersAreFree) {
    test::TempDir dir;
    const std::string folder = dir.file("Telvaro");
    const std::string other = dir.file("Other");
    fs::create_directory(folder);
    fs::create_directory(other);

    std::optional<FolderLock> first(folder);
    ASSERT_EQ(first->take(), Result::Taken);
    EXPECT_EQ(first->take(), Result::Taken);
    FolderLock second(folder);
    EXPECT_EQ(second.take(), Result::HeldElsewhere);
    FolderLock elsewhere(other);
    EXPECT_EQ(elsewhere.take(), Result::Taken);

    first.reset();
    EXPECT_EQ(second.take(), Result::Taken);
}

TEST(FolderLock, TheSameFolderByAnotherPathIsHeldToo) {
    test::TempDir dir;
    const std::string folder = dir.file("Telvaro");
    fs::create_directory(folder);
    FolderLock lock(folder);
    ASSERT_EQ(lock.take(), Result::Taken);
    for (const fs::path& path :
         {fs::path(folder) / ".", fs::path(folder) / ".." / "Telvaro", fs::path(folder) / ""}) {
        FolderLock again(path.string());
        EXPECT_EQ(again.take(), Result::HeldElsewhere) << path;
    }
}

TEST(FolderLock, AFolderThatTakesNoNewFileIsLockedAllTheSame) {
    const test::UnprivilegedUser user;
    if (!user.unavailable().empty()) {
        GTEST_SKIP() << user.unavailable();
    }
    test::TempDir dir;
    const fs::path folder = dir.path() / "Telvaro";
    fs::create_directory(folder);
    user.own(folder);
    fs::permissions(folder, fs::perms(0555));
    user.run([&folder] {
        FolderLock first(folder.string());
        EXPECT_EQ(first.take(), Result::Taken);
        FolderLock second(folder.string());
        EXPECT_EQ(second.take(), Result::HeldElsewhere);
    });
    fs::permissions(folder, fs::perms(0755));
}

TEST(FolderLock, AMissingFolderGivesNoLock) {
    test::TempDir dir;
    FolderLock lock(dir.file("not there"));
    EXPECT_EQ(lock.take(), Result::Unavailable);
}

#ifndef _WIN32
TEST(FolderLock, AProcessKilledWhileHoldingItLeavesNothingBehind) {
    test::TempDir dir;
    const std::string folder = dir.path().string();
    int taken[2];
    ASSERT_EQ(::pipe(taken), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        FolderLock held(folder);
        const char result = held.take() == Result::Taken ? 'y' : 'n';
        if (::write(taken[1], &result, 1) == 1) {
            ::pause(); // until killed, as a crashed copy is: nothing lets go
        }
        ::_exit(1);
    }
    char result = 0;
    ASSERT_EQ(::read(taken[0], &result, 1), 1);
    ::close(taken[0]);
    ::close(taken[1]);
    ASSERT_EQ(result, 'y');
    FolderLock lock(folder);
    EXPECT_EQ(lock.take(), Result::HeldElsewhere);

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(lock.take(), Result::Taken);
}
#endif

} // namespace
} // namespace telvaro
