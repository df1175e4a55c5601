// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/log_follower.h"

#include "base/text.h"
#include "monitor/parse_rx_line.h"

#include <algorithm>
#include <set>
#include <utility>

namespace telvaro {

namespace {
// No line MAP65 writes comes near this: a stretch without a line break this
// long is damage (a file of some other kind, or a writer gone wrong), and while the log
// holds the reader's place it is taken as read, so a look costs only what
// was written since.
constexpr std::uint64_t kLongUnfinished = 1 << 20;

// How far up the log a date line is sought: a day of busy decodes and more.
// A line with none this near is judged by its time of day alone, so that no
// look, not even the first after a start on a log of gigabytes, reads more.
constexpr std::uint64_t kDateSearchBytes = 4 << 20;

std::size_t countLines(BackwardLineScanner& scanner) {
    std::size_t count = 0;
    LogLine line;
    while (scanner.previousLine(line)) {
        ++count;
    }
    return count;
}

/**
 * Finds the dates of the nearest "UTC Date:" line above a line, for lines
 * asked for newest first, reading each stretch of the log at most once. A
 * date line that cannot be read ends the search as one that can: the
 * decodes below it are of its day, whatever an older one says.
 */
class DateLookup {
public:
    /** unreadable is told of each date line met that gives no date. */
    DateLookup(ByteSource& log, LogFollower::KnownDate known, ScanLimits limits,
               std::function<void(const LogLine&)> unreadable)
        : m_log(log), m_known(std::move(known)), m_limits(limits),
          m_unreadable(std::move(unreadable)) {}

    /** The dates for the line that begins at begin. */
    const LogDates& above(std::uint64_t begin) {
        if (!m_searched || begin < m_from) {
            search(begin);
            if (!m_searched) {
                m_firstDates = m_dates;
            }
            m_searched = true;
        }
        return m_dates;
    }

    /** Whether a line was asked about. */
    bool asked() const { return m_searched; }
    /** The answer for the newest line asked about. */
    const LogDates& firstDates() const { return m_firstDates; }

private:
    void search(std::uint64_t begin) {
        // What is known of the lines above a point need not be read again.
        const bool useKnown = m_known.at <= begin;
        const std::uint64_t reach = begin > kDateSearchBytes ? begin - kDateSearchBytes : 0;
        const std::uint64_t floor = useKnown ? std::max(m_known.at, reach) : reach;
        BackwardLineScanner scanner(m_log, begin, floor, m_limits);
        LogLine line;
        while (scanner.previousLine(line)) {
            if (auto dates = line.textTruncated() ? std::nullopt : map65DateLine(line.text)) {
                if (dates->empty()) {
                    m_unreadable(line);
                }
                m_from = line.begin + 1;
                m_dates = std::move(*dates);
                return;
            }
        }
        if (useKnown && floor == m_known.at && !scanner.torn()) {
            m_from = m_known.at;
            m_dates = m_known.dates;
            return;
        }
        // None within reach, or a log cut short meanwhile: judged as a log without dates.
        m_from = scanner.torn() ? begin : floor;
        m_dates.clear();
    }

    ByteSource& m_log;
    LogFollower::KnownDate m_known;
    ScanLimits m_limits;
    std::function<void(const LogLine&)> m_unreadable;
    bool m_searched = false;
    /** The dates are right for the lines that begin here or later, up to where the search began. */
    std::uint64_t m_from = 0;
    LogDates m_dates;
    LogDates m_firstDates;
};
} // namespace

void LogFollower::resumeAt(LogPlace place) {
    m_place = std::move(place);
    m_unfinished.reset();
    m_knownDate = {}; // the dates above the place are sought again
    m_resuming = true;
}

LogFollower::Look LogFollower::look(ByteSource& log, std::uint64_t size, UtcTime utcNow,
                                    const Handle& handle) {
    // Still resuming after a look that a failure cut short.
    if (m_resuming && !m_place->heldBy(log, size)) {
        m_place.reset(); // erased or rewritten while the program was not running
    }
    if (!m_place) {
        m_resuming = false;
        takePlace(log, size);
        return {};
    }
    const bool inPlace = m_place->heldBy(log, size);
    if (!inPlace) {
        // Both belonged to the file that held the place.
        m_unfinished.reset();
        m_knownDate = {};
    }
    BackwardLineScanner scanner(log, size, inPlace ? m_place->end() : 0, m_limits,
                                inPlace ? m_unfinished : std::nullopt);
    Look look;
    // A date line may be met twice, by a search from a line below it and as a line taken up.
    std::set<std::uint64_t> unreadableMet;
    const auto unreadable = [&look, &unreadableMet](const LogLine& dateLine) {
        if (unreadableMet.insert(dateLine.begin).second) {
            look.unreadableDates.emplace_back(dateLine.text);
        }
    };
    DateLookup dates(log, m_knownDate, m_limits, unreadable);
    // The dates of the newest date line met before any line that needed a date.
    std::optional<LogDates> newestDates;
    look.replaced = !inPlace;
    std::optional<LogPlace> newest;
    LogLine line;
    while (scanner.previousLine(line)) {
        const auto second = line.textTruncated() ? std::nullopt : map65LineUtcSecond(line.text);
        std::optional<UtcTime> heard;
        if (second) {
            // A time of day more than the margin from now's is old on any
            // date, so only a line fresh by it needs the date, which may
            // mean a search up the log.
            heard = Freshness::heardAt(*second, {}, utcNow);
            if (Freshness::isFresh(*heard, utcNow)) {
                heard = Freshness::heardAt(*second, dates.above(line.begin), utcNow);
            }
        } else if (auto lineDates =
                       line.textTruncated() ? std::nullopt : map65DateLine(line.text)) {
            if (lineDates->empty()) {
                unreadable(line);
            }
            if (!dates.asked() && !newestDates) {
                newestDates = std::move(lineDates);
            }
        }
        if (heard && !Freshness::isFresh(*heard, utcNow)) {
            // Nothing new at all: the place goes to the log's end, as at a first look.
            if (!newest) {
                newest.emplace(line);
            }
            look.leftAsHistory = 1 + countLines(scanner);
            break;
        }
        handle(line, heard);
        if (!newest) {
            newest.emplace(line);
        }
        ++look.handled;
    }
    if (newest) {
        const std::uint64_t end = newest->end();
        m_place = std::move(newest);
        if (newestDates) {
            m_knownDate = {end, std::move(*newestDates)};
        } else if (dates.asked()) {
            m_knownDate = {end, dates.firstDates()};
        }
    }
    m_resuming = false;
    rememberUnfinished(scanner, size);
    return look;
}

void LogFollower::takePlace(ByteSource& log, std::uint64_t size) {
    // A look torn before it met a line takes no place, and the next look is
    // a first look again.
    BackwardLineScanner scanner(log, size, 0, m_limits);
    LogLine line;
    if (scanner.previousLine(line)) {
        m_place.emplace(line);
    } else if (!scanner.torn()) {
        m_place.emplace();
    }
    m_knownDate = {};
    rememberUnfinished(scanner, size);
}

void LogFollower::rememberUnfinished(const BackwardLineScanner& scanner, std::uint64_t size) {
    if (!scanner.torn() && size - scanner.unfinishedFrom() >= kLongUnfinished) {
        m_unfinished = ByteRange{scanner.unfinishedFrom(), size};
    } else {
        m_unfinished.reset();
    }
}

} // namespace telvaro
