// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <chrono>
#include <vector>

namespace telvaro {

/**
 * The dates a "UTC Date:" line of the log may mean for the decodes below
 * it: most often one; several where its month name is one month in one
 * language and another in another; none where it cannot be read.
 */
using LogDates = std::vector<std::chrono::year_month_day>;

/**
 * How old a decode may be and still be reported. A report carries no time:
 * the spot service files it as heard when it arrives, so a late one tells it
 * of a station that may have gone. A report normally leaves within about 65
 * seconds of its decode (a 15 s look and at most 50 s of delay); the margin
 * covers a short outage and keeps the error small against the 15 minutes
 * that keep a station from being reported again.
 *
 * Every path that takes up or sends a decode asks this one rule: a look at
 * the log, whatever made the lines new (a log back after an absence, a start
 * after Stop, a log swapped or emptied), and a report still waiting to be sent.
 *
 * The rule runs on UTC, the clock of MAP65's times: the age of a decode is
 * UTC now less the UTC moment its line names.
 */
class Freshness {
public:
    static constexpr std::chrono::minutes kLimit{5};

    /**
     * The UTC moment MAP65 wrote a time of day (seconds since midnight): on
     * the date the log gives for it (of several, the one that puts it
     * nearest now), or else on the day nearest now, so that a time just
     * before midnight is yesterday's after it and one up to kLimit ahead of
     * now is taken as ahead.
     */
    static UtcTime heardAt(int utcSecondOfDay, const LogDates& dates, UtcTime utcNow);

    /** At most kLimit old, or at most kLimit ahead (MAP65's clock may run a little fast). */
    static bool isFresh(UtcTime heard, UtcTime utcNow);
};

} // namespace telvaro
