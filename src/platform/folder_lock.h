// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace telvaro {

/**
 * A lock that the system holds on a folder for this process, from take()
 * until the object goes or the process ends, however it ends: nothing is
 * left behind for the next start to judge. It needs no file in the folder,
 * so a folder that takes no new file (read-only) is locked all the same.
 *
 * POSIX systems lock an open descriptor of the folder (flock), which a
 * network file system may pass on to its server; Windows has no lock on a
 * folder that leaves it open to other programs, so there it is a named
 * mutex of the session, named after the folder's final path.
 */
class FolderLock {
public:
    enum class Result {
        Taken,
        /** Another process holds it. */
        HeldElsewhere,
        /** The system gives no such lock on this folder (or it is not there). */
        Unavailable,
    };

    explicit FolderLock(std::string folder) : m_folder(std::move(folder)) {}
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /** Takes the lock without waiting; Taken again once it is held. */
    Result take();

private:
    std::string m_folder;
    /** The descriptor or handle that holds the lock; -1 while none does. */
    std::intptr_t m_holder = -1;
};

} // namespace telvaro
