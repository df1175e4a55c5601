// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/data_folder_lock.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace telvaro {
namespace {

using Outcome = DataFolderLock::Outcome;

TEST(DataFolderLock, OneCopyAtATimeHoldsAFolder) {
    test::TempDir dir;
    test::TempDir otherDir;
    std::optional<DataFolderLock> first(dir.path().string());
    ASSERT_EQ(first->take(), Outcome::Held);
    DataFolderLock second(dir.path().string());
    EXPECT_EQ(second.take(), Outcome::HeldElsewhere);
    DataFolderLock elsewhere(otherDir.path().string());
    EXPECT_EQ(elsewhere.take(), Outcome::Held);

    first.reset(); // the first copy ends
    EXPECT_EQ(second.take(), Outcome::Held);
}

TEST(DataFolderLock, TheLockOfACopyThatCrashedIsTakenOverAtOnce) {
    test::TempDir dir;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Ends without letting go of the lock, as a killed copy does.
        DataFolderLock crashed(dir.path().string());
        ::_exit(crashed.take() == Outcome::Held ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "telvaro.lock"));

    DataFolderLock next(dir.path().string());
    EXPECT_EQ(next.take(), Outcome::Held);
}

TEST(DataFolderLock, AFolderThatTakesNoLockIsNoReasonToStop) {
    test::TempDir dir;
    DataFolderLock lock((dir.path() / "not there").string());
    EXPECT_EQ(lock.take(), Outcome::Unavailable);
}

} // namespace
} // namespace telvaro
