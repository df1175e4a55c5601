// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_lock.h"

#include <QLockFile>

#include <chrono>
#include <string>

namespace telvaro {

inline constexpr const char* kAlreadyRunningMessage = "Telvaro is already running.";

/**
 * Keeps a second copy of the program off a data folder that one copy uses:
 * two would send every report twice and write over each other's files.
 *
 * Two locks do it. The system's lock on the folder itself (FolderLock) goes
 * with the process however it ends, and needs no file, so a read-only folder
 * is held too. Beside it the file telvaro.lock names the process that holds
 * the folder, as older copies of the program, which know only the file,
 * look for it. A lock file whose process is gone is taken over at once; one
 * that names no process to check (empty, unreadable, damaged, or written on
 * another machine, as a roaming data folder brings) is taken over once it is
 * a short grace old, since a copy starting this very moment may not have
 * written it yet.
 */
class DataFolderLock {
public:
    enum class Outcome {
        Held,
        /** Another copy that is still running holds it. */
        HeldElsewhere,
        /** A lock file is in the way that cannot be taken over; message() says which. */
        Stuck,
        /** Neither lock can be had there (a folder that is not there): the program runs without. */
        Unavailable,
    };

    static constexpr std::chrono::milliseconds kGrace{3000};

    /** folder: the data folder, which must exist. */
    explicit DataFolderLock(const std::string& folder, std::chrono::milliseconds grace = kGrace);

    /**
     * Takes the lock; it is held until the lock goes. Waits only for a young
     * lock file that names no process, until it is kGrace old.
     */
    Outcome take();

    /** What to tell the operator after HeldElsewhere or Stuck. */
    const std::string& message() const { return m_message; }

private:
    Outcome lockFileInTheWay(bool folderHeld);

    FolderLock m_folderLock;
    QLockFile m_lock;
    std::string m_lockFile;
    std::chrono::milliseconds m_grace;
    std::string m_message;
};

} // namespace telvaro
