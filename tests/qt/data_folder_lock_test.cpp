// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/data_folder_lock.h"

#include "temp_dir.h"
#include "unprivileged_user.h"

#include <QLockFile>
#include <QSysInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace telvaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Outcome = DataFolderLock::Outcome;
using testing::HasSubstr;

/**
 * A grace shorter than the age the tests give their old lock files, and
 * longer than any test may run: a take() that waited for it would not end.
 */
constexpr std::chrono::milliseconds kNoWait = 1h;

/** Makes the file look as old as age, by its modification time. */
void ageFile(const fs::path& file, std::chrono::hours age) {
    // Set after the file is written, since writing stamps it with the present. An age of 2h lies
    // beyond the 1h of kNoWait, so the grace has already run out when take() first looks.
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

/** Runs body in a child process that keeps running, and ends it however the test ends. */
class Child {
public:
    // Returns once the child has sent one byte down the pipe, so body has finished and whatever it
    // locked is held before the test goes on. The child works on a copy of this process: only that
    // byte comes back, and changes body makes to captured variables do not.
    explicit Child(const std::function<bool()>& body) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            const char answer = body() ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) == 1) {
                ::pause(); // until killed, as a crashed copy is: nothing lets go
            }
            ::_exit(1);
        }
        char answer = 0;
        m_ready = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // Does nothing after an explicit kill(), which leaves m_pid at 0.
    ~Child() { kill(); }
    bool ready() const { return m_ready; }
    pid_t pid() const { return m_pid; }
    void kill() {
        // A failed fork leaves -1 here, and ::kill(-1, ...) would signal every process this user
        // may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            // SIGKILL takes effect in its own time. Waiting for the exit means the child's
            // descriptors are closed, and their locks gone, before the caller asks for the folder
            // again.
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = 0;
        }
    }

private:
    pid_t m_pid = 0;
    bool m_ready = false;
};

TEST(DataFolderLock, OneCopyAtATimeHoldsAFolder) {
    test::TempDir dir;
    test::TempDir otherDir;
    // Optional, so that the holder can be ended in mid-test while second lives on.
    std::optional<DataFolderLock> first(dir.path().string());
    ASSERT_EQ(first->take(), Outcome::Held);
    DataFolderLock second(dir.path().string());
    // Both objects live in one process, so the lock has to tell holders apart by object and not
    // merely by process. The refusal leaves second usable: the same object is asked again below.
    EXPECT_EQ(second.take(), Outcome::HeldElsewhere);
    EXPECT_EQ(second.message(), "Telvaro is already running.");
    DataFolderLock elsewhere(otherDir.path().string());
    EXPECT_EQ(elsewhere.take(), Outcome::Held);

    first.reset(); // the first copy ends
    EXPECT_EQ(second.take(), Outcome::Held);
}

TEST(DataFolderLock, ACopyStillRunningHoldsTheFolderWhateverBecameOfItsLockFile) {
    test::TempDir dir;
    const std::string folder = dir.path().string();
    Child running([&folder] {
        // Static, because a local would be destroyed when body returns and let go of the folder
        // before the child pauses.
        static std::optional<DataFolderLock> lock;
        lock.emplace(folder);
        return lock->take() == Outcome::Held;
    });
    ASSERT_TRUE(running.ready());
    // With its file gone, the running copy can be noticed only by the lock it holds on the folder
    // itself.
    fs::remove(dir.path() / "telvaro.lock");
    DataFolderLock second(folder, kNoWait);
    EXPECT_EQ(second.take(), Outcome::HeldElsewhere);
    EXPECT_EQ(second.message(), "Telvaro is already running.");

    running.kill(); // as a crash: its locks go with it
    EXPECT_EQ(second.take(), Outcome::Held);
}

TEST(DataFolderLock, EveryKindOfLockFileWithoutARunningCopyIsTakenOver) {
    const std::string thisMachine = QSysInfo::machineHostName().toStdString();
    struct Case {
        const char* name;
        std::string content;
    };
    // The lines of a lock file are process id, program name and host name. Process 2147483000 lies
    // above the highest id Linux hands out, while process 1 is always running, so there the
    // program name has to tell.
    const Case cases[] = {
        {"empty (a power cut just after it was made)", ""},
        {"garbage (a file-system repair)", "\x7f"
                                           "ELF\x02\x01\x01\n\n\x00\xff\xfe junk"},
        {"half a line", "123"},
        {"a copy that crashed", "2147483000\ntelvaro\n" + thisMachine + "\n"},
        {"another machine's (a roaming data folder)", "4242\ntelvaro\nshack-pc.example\n"},
        {"a process that is no Telvaro", "1\ntelvaro\n" + thisMachine + "\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no file or lock of the case before decides the
        // outcome.
        test::TempDir dir;
        const fs::path file = dir.path() / "telvaro.lock";
        test::writeFile(file.string(), c.content);
        ageFile(file, 2h);
        DataFolderLock lock(dir.path().string(), kNoWait);
        EXPECT_EQ(lock.take(), Outcome::Held) << c.name;
        // Taken over: the file now names this process, for an older copy to see.
        QLockFile older(QString::fromStdString(file.string()));
        // With 0 a lock never counts as stale by its age, only when its process is gone. This
        // process is alive, so the attempt has to fail.
        older.setStaleLockTime(0);
        EXPECT_FALSE(older.tryLock(0)) << c.name;
        // Tells a lock held by another from one refused for lack of permission.
        EXPECT_EQ(older.error(), QLockFile::LockFailedError) << c.name;
    }
}

TEST(DataFolderLock, AYoungLockFileNamingNoProcessIsTakenOverAfterTheGrace) {
    test::TempDir dir;
    test::writeFile((dir.path() / "telvaro.lock").string(), "");
    constexpr auto grace = 400ms;
    DataFolderLock lock(dir.path().string(), grace);
    // A steady clock, so that setting the system time during the wait cannot falsify the measure.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(lock.take(), Outcome::Held);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, grace);
}

TEST(DataFolderLock, ByDefaultALockFileNamingNoProcessIsTakenOverOnceThreeSecondsOld) {
    test::TempDir dir;
    const fs::path file = dir.path() / "telvaro.lock";
    test::writeFile(file.string(), "");
    // Of the three seconds, 500 ms are left: 3000 - 2500.
    fs::last_write_time(file, fs::file_time_type::clock::now() - 2500ms);
    DataFolderLock lock(dir.path().string());
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(lock.take(), Outcome::Held);
    const auto waited = std::chrono::steady_clock::now() - asked;
    // The lower bound leaves 100 ms for the time between stamping the file and asking. The upper
    // one fails if the three seconds were counted from the call instead of from the file's
    // modification time.
    EXPECT_GE(waited, 400ms);
    EXPECT_LT(waited, 2500ms);
}

TEST(DataFolderLock, AnOlderCopyKnowingOnlyTheLockFileIsStillRunning) {
    // Older copies hold no lock on the folder, only their lock file.
    test::TempDir dir;
    const QString file = QString::fromStdString((dir.path() / "telvaro.lock").string());
    Child older([&file] {
        static std::optional<QLockFile> lock;
        lock.emplace(file);
        lock->setStaleLockTime(0);
        return lock->tryLock(0);
    });
    ASSERT_TRUE(older.ready());
    DataFolderLock lock(dir.path().string(), 100ms);
    EXPECT_EQ(lock.take(), Outcome::HeldElsewhere);
    // Here only the file speaks for a running copy, so the message names the file and its process,
    // unlike the short one given when the folder's own lock is held.
    EXPECT_EQ(lock.message(), "Telvaro is already running.\n\nIts lock file " + file.toStdString() +
                                  " names process " + std::to_string(older.pid()) +
                                  ". If no other Telvaro runs on this data folder, remove that "
                                  "file and start Telvaro again.");
}

// Runs its checks as an ordinary user, because permission bits do not hold root back.
class DataFolderLockAsUserTest : public testing::Test {
protected:
    void SetUp() override {
        if (!user.unavailable().empty()) {
            GTEST_SKIP() << user.unavailable();
        }
        fs::create_directory(folder);
        // Modes such as 0300 and 0400 grant rights to the owner alone, so they describe this
        // user's access only if the user owns what they are set on.
        user.own(folder);
    }
    // Tests leave the folder at 0555 or 0300. The members, dir among them, are destroyed only
    // after this has given the owner full access again.
    void TearDown() override { fs::permissions(folder, fs::perms(0755)); }

    test::UnprivilegedUser user;
    test::TempDir dir;
    // Built from dir, and file from folder, so the order of these declarations matters.
    fs::path folder = dir.path() / "Telvaro";
    fs::path file = folder / "telvaro.lock";
};

TEST_F(DataFolderLockAsUserTest, AReadOnlyFolderStillLetsOneCopyRun) {
    // Listing is still allowed but creating a file is not, so the folder can be locked while no
    // lock file can be made.
    fs::permissions(folder, fs::perms(0555));
    user.run([this] {
        DataFolderLock first(folder.string());
        EXPECT_EQ(first.take(), Outcome::Held);
        DataFolderLock second(folder.string());
        EXPECT_EQ(second.take(), Outcome::HeldElsewhere);
        EXPECT_EQ(second.message(), "Telvaro is already running.");
    });
    // Confirms that second was turned away without any lock file to go by.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(DataFolderLockAsUserTest, AnUnreadableLockFileIsNoReasonToStop) {
    test::writeFile(file.string(), "4242\ntelvaro\nshack-pc.example\n");
    user.own(file);
    fs::permissions(file, fs::perms::none);
    ageFile(file, 2h);
    user.run([this] {
        DataFolderLock first(folder.string(), kNoWait);
        EXPECT_EQ(first.take(), Outcome::Held);
        DataFolderLock second(folder.string(), kNoWait);
        EXPECT_EQ(second.take(), Outcome::HeldElsewhere);
    });
}

TEST_F(DataFolderLockAsUserTest, ALockFileThatCannotBeTakenOverIsNamedWithWhatToDo) {
    // A folder whose names cannot be listed gives no lock of its own, and the
    // file cannot be written: nothing tells whether a copy holds it.
    test::writeFile(file.string(), "garbage");
    user.own(file);
    fs::permissions(file, fs::perms(0400));
    ageFile(file, 2h);
    // Write and search without read: a name inside can be reached, but the folder cannot be opened
    // for reading.
    fs::permissions(folder, fs::perms(0300));
    user.run([this] {
        DataFolderLock lock(folder.string(), kNoWait);
        // The file is 2h old, past the grace, so this answer does not come from waiting too
        // briefly.
        EXPECT_EQ(lock.take(), Outcome::Stuck);
        EXPECT_EQ(lock.message(), "The lock file " + file.string() +
                                      " cannot be taken over. If no other Telvaro runs on this "
                                      "data folder, remove that file and start Telvaro again.");
    });
}

TEST(DataFolderLock, AFolderThatTakesNoLockIsNoReasonToStop) {
    test::TempDir dir;
    // The folder is never created, so there is neither a place for a lock file nor an old one to
    // blame, and the outcome differs from Stuck.
    DataFolderLock lock((dir.path() / "not there").string());
    EXPECT_EQ(lock.take(), Outcome::Unavailable);
}

} // namespace
} // namespace telvaro
