// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "core/freshness.h"
#include "monitor/backward_line_scanner.h"
#include "monitor/log_line.h"
#include "monitor/log_place.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace telvaro {

class ByteSource;

/**
 * Finds, look by look, the lines MAP65 has added to its receive log since
 * the previous look. The very first look of a run only takes its place at
 * the end of the log, so older decodes are never handled. A later look
 * whose log still holds the place takes up the complete lines after it; a
 * log that no longer holds it (MAP65 erased it, or another file took its
 * name) has all its complete lines taken up.
 *
 * Either way only fresh lines are taken up (see Freshness), newest first,
 * each judged by the UTC time MAP65 wrote in it, on the date of the nearest
 * "UTC Date:" line above it (or the date nearest now, when there is none
 * within 4 MiB above it, or the nearest cannot be read: an older one never
 * dates the decodes below a newer one).
 * The first line that is not fresh and all lines older than it are left as
 * history: lines written while the log was away or monitoring stopped, an
 * older log swapped in, would otherwise pass decodes of long ago on as calls
 * of now. Lines without a MAP65 time (date lines, separators) are never
 * old. When even the newest line is old, the look takes its place at the
 * log's end, as a first look does.
 *
 * A line still being written waits for a later look, and a look that finds
 * the log cut short while it reads ends there, so no fragment of a line is
 * ever taken for a line.
 */
class LogFollower {
public:
    /** Gets each line taken up and when MAP65 heard it, when the line says. */
    using Handle = std::function<void(const LogLine&, const std::optional<UtcTime>& heard)>;

    /** What one look took up, and the complete lines it left as history. */
    struct Look {
        std::size_t handled = 0;
        std::size_t leftAsHistory = 0;
        /** The "UTC Date:" lines met that give no date, each once, newest first. */
        std::vector<std::string> unreadableDates;
        /** The log no longer held the place: MAP65 erased it, or another file took its name. */
        bool replaced = false;
    };

    explicit LogFollower(ScanLimits limits = {}) : m_limits(limits) {}

    /**
     * One look at the first size bytes of log, at the UTC time utcNow: hands
     * each new line to handle, newest first, and takes its place after the
     * newest. When handle raises, the place stays where it was and the error
     * passes on.
     */
    Look look(ByteSource& log, std::uint64_t size, UtcTime utcNow, const Handle& handle);

    /** Where the next look goes on from; nothing before the first look. */
    const std::optional<LogPlace>& place() const { return m_place; }

    /**
     * Makes the next look go on from a place an earlier run kept, in place
     * of a first look. When the log still holds the place, that look takes
     * up the lines after it as a later look does, except those written long
     * ago, which stay history as in a log that was swapped; otherwise it is
     * a first look after all.
     */
    void resumeAt(LogPlace place);

    /**
     * The dates of the nearest "UTC Date:" line among those that end by at
     * (none: no such line, or one that cannot be read).
     */
    struct KnownDate {
        std::uint64_t at = 0;
        LogDates dates;
    };

private:
    void takePlace(ByteSource& log, std::uint64_t size);
    void rememberUnfinished(const BackwardLineScanner& scanner, std::uint64_t size);

    ScanLimits m_limits;
    /** Nothing until a look has read the log. */
    std::optional<LogPlace> m_place;
    /** A long stretch after the last line break, already read and found without one. */
    std::optional<ByteRange> m_unfinished;
    /** The place is an earlier run's, not yet looked at in this one. */
    bool m_resuming = false;
    /** What the log's date lines say up to a point at or before the place, so they are not sought
     * again. */
    KnownDate m_knownDate;
};

} // namespace telvaro
