// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include "platform/paths.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace telvaro {

FolderLock::~FolderLock() {
    if (m_holder != -1) {
        ::close(static_cast<int>(m_holder));
    }
}

FolderLock::Result FolderLock::take() {
    if (m_holder != -1) {
        return Result::Taken;
    }
    // Not passed on to the programs this one starts (a file manager), which
    // would hold the lock after this process ended.
    const int fd = ::open(nativePath(m_folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unavailable;
    }
    m_holder = fd;
    return Result::Taken;
}

} // namespace telvaro
