// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "core/decode.h"

#include <chrono>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace telvaro {

/**
 * The reports waiting to be sent, and the rules they wait by: at most
 * kCapacity of them, sent oldest first, each kept while its send fails and
 * given up once its decode is no longer fresh (see Freshness), since the
 * service files a report as heard when it arrives. Every time is UTC, so a
 * change of summer time neither ages a report nor keeps it young.
 *
 * It does nothing by itself: each call says what became of the reports, and
 * SpotDispatch traces it, counts it and sends.
 */
class SpotQueue {
public:
    /**
     * At most this many reports wait; one more makes the queue start afresh
     * with it.
     */
    static constexpr std::size_t kCapacity = 32768;
    /** A refusal heard later than this after the send finds its report no more. */
    static constexpr std::chrono::seconds kRefusalHeard{60};

    struct Report {
        /** The datagram. */
        std::string report;
        /** The decode it reports. */
        Decode decode;
        /**
         * When MAP65 heard its decode; when the log did not say, when the
         * report was made.
         */
        UtcTime heard;
        /** Its last send failed. */
        bool failed = false;
        /** The reports' order of making, in which they wait. */
        std::uint64_t number = 0;
        /** The last round (see startRound) that tried to send it; 0 before any. */
        std::uint64_t round = 0;
    };

    /** How many reports wait, and how many of them failed at their last send. */
    struct Counts {
        std::size_t waiting = 0;
        std::size_t failing = 0;
    };

    /** What add() did. */
    struct Added {
        /** Reports given up because the queue was full; none when it had room. */
        std::vector<Report> dropped;
        Counts after;
    };

    /** What refused() did: the report that waits again. */
    struct Refusal {
        Report report;
        Counts after;
    };

    /** What became of one report at a tick. */
    struct Step {
        enum class Kind { Sent, Failed, Dropped };
        Kind kind;
        const Report& report;
        /** The queue after this step: the reports kept so far and those still to try. */
        Counts after;
    };
    /** Sends one report; false when the send failed. */
    using Send = std::function<bool(const Report&)>;
    using Told = std::function<void(const Step&)>;
    /** Whether one more report may be sent now. */
    using More = std::function<bool()>;

    const std::vector<Report>& reports() const { return m_reports; }
    bool empty() const { return m_reports.empty(); }
    Counts counts() const { return {m_reports.size(), m_failing}; }

    /** Queues a new report of the decode behind the others. */
    Added add(std::string report, Decode decode, UtcTime heard);

    /**
     * Begins a round of sends: every report waiting now, or made before the
     * round is over, is tried once in it, in parts as sendDue is called.
     */
    void startRound();

    /**
     * Sends the next part of the round: tries the waiting reports the round
     * has not tried yet, oldest first, while more says another may go; sends
     * each fresh one, gives up the stale ones, and tells told of each in turn.
     * Reports whose send fails stay, in order, for the next round. A report
     * heard more than a freshness span after now (the clock was set back)
     * ages from now instead, or it would wait for as long as the clock moved.
     */
    void sendDue(UtcTime now, const Send& send, const Told& told, const More& more);

    /** Whether reports wait that the round has not tried yet. */
    bool roundUnfinished() const;

    /**
     * The network refused a report sent at most kRefusalHeard ago: it
     * waits again, as a failed one, in its place among the others by age.
     * Nothing when no such send is known.
     */
    std::optional<Refusal> refused(const std::string& report, UtcTime now);

    /**
     * Takes the place of the queue with reports an earlier run left, in their
     * order, tried afresh; returns those no longer fresh, which are given up.
     */
    std::vector<Report> restore(const std::vector<Report>& reports, UtcTime now);

private:
    void forgetOldSends(UtcTime now);

    std::vector<Report> m_reports;
    std::size_t m_failing = 0;
    std::uint64_t m_made = 0;
    std::uint64_t m_round = 0;
    /** Reports sent lately, with the time of their send, for a refusal to find. */
    std::deque<std::pair<Report, UtcTime>> m_recentlySent;
};

} // namespace telvaro
