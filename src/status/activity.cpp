// SPDX-License-Identifier: GPL-3.0-or-later
#include "status/activity.h"

namespace telvaro {

void Activity::monitoringStarted() {
    m_monitoring = Monitoring::Running;
    m_monitoringError.clear();
    changed();
}

void Activity::monitoringStopped() {
    m_monitoring = Monitoring::Stopped;
    m_monitoringError.clear();
    changed();
}

void Activity::monitoringFailed(std::string description) {
    m_monitoring = Monitoring::StoppedByError;
    m_monitoringError = std::move(description);
    changed();
}

void Activity::lookStarted() {
    m_looks.runningSince = m_clock.utcNow();
    changed();
}

void Activity::logRead(std::uint64_t size, std::optional<UtcTime> lastChanged,
                       std::size_t newLines) {
    m_looks.runningSince.reset();
    m_log.readable = true;
    m_log.missing = false;
    m_log.size = size;
    m_log.lastChanged = lastChanged;
    m_log.error.clear();
    m_looks.last = m_clock.utcNow();
    m_looks.newLines = newLines;
    changed();
}

void Activity::logUnreadable(std::string description) {
    lookFailed(std::move(description), false);
}

void Activity::logMissing(std::string description) {
    lookFailed(std::move(description), true);
}

void Activity::lookSetAside() {
    m_looks.runningSince.reset();
    changed();
}

void Activity::lookFailed(std::string description, bool missing) {
    m_looks.runningSince.reset();
    m_log.readable = false;
    m_log.missing = missing;
    m_log.error = std::move(description);
    m_looks.last = m_clock.utcNow();
    m_looks.newLines = 0;
    changed();
}

void Activity::nextLookIn(std::optional<std::int64_t> ms) {
    m_looks.next = dueIn(ms);
    changed();
}

void Activity::setQueue(Queue queue) {
    m_reports.waiting = queue.waiting;
    m_reports.failing = queue.failing;
}

void Activity::reportMade(Queue queue) {
    ++m_reports.made;
    setQueue(queue);
    changed();
}

void Activity::reportSent(Queue queue) {
    ++m_reports.sent;
    setQueue(queue);
    m_reports.lastSend = m_clock.utcNow();
    m_reports.lastSendError.clear();
    changed();
}

void Activity::reportFailed(std::string description, Queue queue) {
    setQueue(queue);
    m_reports.lastSend = m_clock.utcNow();
    m_reports.lastSendError = std::move(description);
    changed();
}

void Activity::reportRefused(std::string description, Queue queue) {
    if (m_reports.sent > 0) {
        --m_reports.sent;
    }
    setQueue(queue);
    m_reports.lastSend = m_clock.utcNow();
    m_reports.lastSendError = std::move(description);
    changed();
}

void Activity::reportsDropped(std::size_t count, Queue queue) {
    m_reports.dropped += count;
    setQueue(queue);
    changed();
}

void Activity::nextSendIn(std::optional<std::int64_t> ms) {
    m_reports.next = dueIn(ms);
    changed();
}

void Activity::reportsRestored(std::size_t waiting) {
    setQueue({waiting, 0});
    changed();
}

void Activity::stateNotSaved(std::string description) {
    m_stateError = std::move(description);
    changed();
}

void Activity::stateSaved() {
    if (m_stateError.empty()) {
        return;
    }
    m_stateError.clear();
    changed();
}

void Activity::dataFolderWaiting(std::optional<UtcTime> since) {
    if (since == m_dataFolderWaiting) {
        return;
    }
    m_dataFolderWaiting = since;
    changed();
}

std::optional<UtcTime> Activity::dueIn(std::optional<std::int64_t> ms) const {
    if (!ms) {
        return std::nullopt;
    }
    return m_clock.utcNow() + std::chrono::milliseconds{*ms};
}

void Activity::sharingStarted(std::string server) {
    m_sharing = {std::move(server), true};
    changed();
}

void Activity::sharingStopped() {
    m_sharing = {};
    changed();
}

void Activity::sharingAnswering() {
    if (!m_sharing.answering) {
        m_sharing.answering = true;
        changed();
    }
}

void Activity::sharingNotAnswering() {
    if (m_sharing.answering) {
        m_sharing.answering = false;
        changed();
    }
}

} // namespace telvaro
