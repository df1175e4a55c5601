// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/data_folder_lock.h"

#include "platform/paths.h"
#include "qt/local_text.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

namespace telvaro {

namespace {

const std::string kRemoveAdvice =
    "If no other Telvaro runs on this data folder, remove that file and start Telvaro again.";

} // namespace

DataFolderLock::DataFolderLock(const std::string& folder, std::chrono::milliseconds grace)
    : m_folderLock(folder), m_lock(fromLocal8Bit(folder + kPathSeparator + "telvaro.lock")),
      m_lockFile(folder + kPathSeparator + "telvaro.lock"), m_grace(grace) {
    // A copy may run for weeks: only a lock whose process is gone is stale by itself.
    m_lock.setStaleLockTime(0);
}

DataFolderLock::Outcome DataFolderLock::take() {
    const FolderLock::Result folder = m_folderLock.take();
    if (folder == FolderLock::Result::HeldElsewhere) {
        m_message = kAlreadyRunningMessage;
        return Outcome::HeldElsewhere;
    }
    const bool folderHeld = folder == FolderLock::Result::Taken;
    if (m_lock.tryLock(0)) {
        return Outcome::Held;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        // No file can be made there (a read-only folder): the folder's own lock serves.
        return folderHeld ? Outcome::Held : Outcome::Unavailable;
    }
    return lockFileInTheWay(folderHeld);
}

DataFolderLock::Outcome DataFolderLock::lockFileInTheWay(bool folderHeld) {
    const QString path = m_lock.fileName();
    QDeadlineTimer graceOver(m_grace);
    for (;;) {
        // QLockFile takes over at once a file naming a process of this
        // machine that is gone; it leaves the rest here.
        qint64 pid = 0;
        QString host;
        QString app;
        const bool named = m_lock.getLockInfo(&pid, &host, &app) &&
                           (host.isEmpty() || host == QSysInfo::machineHostName());
        const QDateTime changed = QFileInfo(path).lastModified();
        const qint64 age = changed.isValid()
                               ? std::abs(changed.msecsTo(QDateTime::currentDateTime()))
                               : m_grace.count();
        if (age < m_grace.count() && !graceOver.hasExpired()) {
            // Just made: its maker may be writing it now.
            QThread::msleep(50);
        } else if (!m_lock.removeStaleLockFile()) {
            // Its holder keeps it open (a running copy of an older Telvaro),
            // or this user may not change it.
            if (named) {
                m_message = std::string(kAlreadyRunningMessage) + "\n\nIts lock file " +
                            m_lockFile + " names process " + std::to_string(pid) + ". " +
                            kRemoveAdvice;
                return Outcome::HeldElsewhere;
            }
            if (folderHeld) {
                return Outcome::Held;
            }
            m_message = "The lock file " + m_lockFile + " cannot be taken over. " + kRemoveAdvice;
            return Outcome::Stuck;
        }
        if (m_lock.tryLock(0)) {
            return Outcome::Held;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            return folderHeld ? Outcome::Held : Outcome::Unavailable;
        }
    }
}

} // namespace telvaro
