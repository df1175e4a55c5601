// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>

#include <string>

namespace telvaro {

inline constexpr const char* kAlreadyRunningMessage = "Telvaro is already running.";

/**
 * Keeps a second copy of the program off a data folder that one copy uses:
 * two would send every report twice and write over each other's files. The
 * lock is a file in the folder naming the process that holds it; one left
 * by a copy that crashed names a process that is gone, and is taken over at
 * once.
 */
class DataFolderLock {
public:
    enum class Outcome {
        Held,
        /** Another copy that is still running holds it. */
        HeldElsewhere,
        /** No lock can be made there (a read-only folder): the program runs without one. */
        Unavailable,
    };

    /** folder: the data folder, which must exist. */
    explicit DataFolderLock(const std::string& folder);

    /** Takes the lock, without waiting; it is held until the lock goes. */
    Outcome take();

private:
    QLockFile m_lock;
};

} // namespace telvaro
