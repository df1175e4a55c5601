// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/folder_writes.h"

#include "platform/system_clock.h"
#include "ports/background.h"

namespace telvaro {

FolderWrites::FolderWrites(Background& background, const Clock& clock)
    : m_background(background), m_clock(clock) {}

void FolderWrites::add(std::function<void()> write, std::function<void()> done) {
    if (m_waiting++ == 0) {
        m_waitingSince = m_clock.utcNow();
        changed();
    }
    m_background.run(std::move(write),
                     [self = std::weak_ptr<FolderWrites*>(m_self), done = std::move(done)] {
                         if (const auto writes = self.lock()) {
                             (*writes)->done();
                             if (done) {
                                 done();
                             }
                         }
                     });
}

void FolderWrites::done() {
    // The next write, if any, is the one in hand from now on.
    m_waitingSince = --m_waiting == 0 ? std::nullopt : std::optional(m_clock.utcNow());
    changed();
}

FolderWrites& immediateFolderWrites() {
    static const SystemClock clock;
    static FolderWrites writes(inlineBackground(), clock);
    return writes;
}

} // namespace telvaro
