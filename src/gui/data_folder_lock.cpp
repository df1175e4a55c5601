// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/data_folder_lock.h"

#include "gui/local_text.h"
#include "platform/paths.h"

namespace telvaro {

DataFolderLock::DataFolderLock(const std::string& folder)
    : m_lock(fromLocal8Bit(folder + kPathSeparator + "telvaro.lock")) {
    // A copy may run for weeks: only a lock whose process is gone is stale.
    m_lock.setStaleLockTime(0);
}

DataFolderLock::Outcome DataFolderLock::take() {
    if (m_lock.tryLock(0)) {
        return Outcome::Held;
    }
    return m_lock.error() == QLockFile::LockFailedError ? Outcome::HeldElsewhere
                                                        : Outcome::Unavailable;
}

} // namespace telvaro
