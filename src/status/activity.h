// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "ports/clock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace telvaro {

/**
 * What the program is doing, for the operator to see at a glance: whether
 * monitoring runs, what the last look at the receive log found, and how the
 * reports of this run fared. The log reader, the monitoring control and the
 * dispatch tell it as things happen; the window only draws it. Times are UTC,
 * stamped from the clock when each event is told.
 */
class Activity {
public:
    enum class Monitoring { Stopped, Running, StoppedByError };

    struct Log {
        /** Whether the last look could read the log; nothing before the first look. */
        std::optional<bool> readable;
        std::uint64_t size = 0;
        /** The log's last change, from its modification time. */
        std::optional<UtcTime> lastChanged;
        /** Why the last look could not read it. */
        std::string error;
        /** The last look found no log there; monitoring goes on looking for it. */
        bool missing = false;
    };

    struct Looks {
        std::optional<UtcTime> last;
        std::size_t newLines = 0;
        /** When the next look is due; nothing while none is. */
        std::optional<UtcTime> next;
        /** When the look that has not come back yet started; nothing while none runs. */
        std::optional<UtcTime> runningSince;
    };

    struct Reports {
        std::size_t made = 0;
        /** Handed to the network, less those the network refused afterwards. */
        std::size_t sent = 0;
        /** Reports given up after waiting too long. */
        std::size_t dropped = 0;
        std::size_t waiting = 0;
        /**
         * Of the waiting reports, those whose last send failed: each counts
         * once, however often it was tried.
         */
        std::size_t failing = 0;
        std::optional<UtcTime> lastSend;
        /** Why the last send failed; empty after a send that went out. */
        std::string lastSendError;
        /** When the waiting reports go out; nothing while none is due. */
        std::optional<UtcTime> next;
    };

    struct Sharing {
        /** Where the decodes go ("127.0.0.1:2237"); empty while they are not shared. */
        std::string server;
        bool answering = true;
    };

    /** The clock must outlive the activity. */
    explicit Activity(const Clock& clock) : m_clock(clock) {}
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    void monitoringStarted();
    void monitoringStopped();
    /** Monitoring stopped because of an error it cannot get past. */
    void monitoringFailed(std::string description);

    /** A look at the log started; it ends with one of the four events below. */
    void lookStarted();
    /** A look read the log (size, modification time in UTC) and took newLines new lines. */
    void logRead(std::uint64_t size, std::optional<UtcTime> lastChanged, std::size_t newLines);
    /** A look could not read the log. */
    void logUnreadable(std::string description);
    /** A look found no log; it is looked for again at the next look. */
    void logMissing(std::string description);
    /** A look came back after monitoring stopped, and what it found was set aside. */
    void lookSetAside();
    /** The next look comes in ms; nothing when none is due. */
    void nextLookIn(std::optional<std::int64_t> ms);

    /**
     * What the queue holds after each event: waiting reports, and failing,
     * those of them whose last send failed.
     */
    struct Queue {
        std::size_t waiting = 0;
        std::size_t failing = 0;
    };

    /** A report was made. */
    void reportMade(Queue queue);
    void reportSent(Queue queue);
    /** A send failed; the report stays among the waiting ones. */
    void reportFailed(std::string description, Queue queue);
    /**
     * A report sent before was refused by the network; it waits again, and
     * counts no more as sent.
     */
    void reportRefused(std::string description, Queue queue);
    /** count reports that could not be sent in time, or found the queue full, were given up. */
    void reportsDropped(std::size_t count, Queue queue);
    /** The waiting reports go out in ms; nothing when none is due. */
    void nextSendIn(std::optional<std::int64_t> ms);
    /** Reports an earlier run left waiting were queued again; waiting reports now number waiting.
     */
    void reportsRestored(std::size_t waiting);

    /** The state file could not be written, and why; the next write tries again. */
    void stateNotSaved(std::string description);
    void stateSaved();
    /** Why the state file could not be written; empty once it has been. */
    const std::string& stateError() const { return m_stateError; }

    /**
     * Since when the data folder's writes wait for the one in hand (see
     * FolderWrites); nothing while none waits.
     */
    void dataFolderWaiting(std::optional<UtcTime> since);
    const std::optional<UtcTime>& dataFolderWaitingSince() const { return m_dataFolderWaiting; }

    /** Decodes are shared with the server from now on (and it is taken to answer). */
    void sharingStarted(std::string server);
    void sharingStopped();
    void sharingAnswering();
    void sharingNotAnswering();
    const Sharing& sharing() const { return m_sharing; }

    Monitoring monitoring() const { return m_monitoring; }
    /** Why monitoring stopped, while it is StoppedByError. */
    const std::string& monitoringError() const { return m_monitoringError; }
    const Log& log() const { return m_log; }
    const Looks& looks() const { return m_looks; }
    const Reports& reports() const { return m_reports; }

    /** Raised after every change. Views connect to it; watching changes nothing here. */
    mutable Signal<> changed;

private:
    std::optional<UtcTime> dueIn(std::optional<std::int64_t> ms) const;
    void setQueue(Queue queue);
    void lookFailed(std::string description, bool missing);

    const Clock& m_clock;
    Monitoring m_monitoring = Monitoring::Stopped;
    std::string m_monitoringError;
    Log m_log;
    Looks m_looks;
    Reports m_reports;
    std::string m_stateError;
    std::optional<UtcTime> m_dataFolderWaiting;
    Sharing m_sharing;
};

} // namespace telvaro
