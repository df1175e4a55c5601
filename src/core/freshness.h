// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <optional>

namespace telvaro {

/** A calendar date, as a "UTC Date:" line of the receive log gives it. */
struct CivilDate {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;   // 1..31

    bool operator==(const CivilDate&) const = default;
};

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
 */
class Freshness {
public:
    static constexpr int kMinutes = 5;
    static constexpr std::int64_t kMs = std::int64_t{kMinutes} * 60 * 1000;

    /**
     * The UTC moment MAP65 wrote a time of day (seconds since midnight): on
     * the date the log gives for it, or else the one nearest now, so that a
     * time just before midnight is yesterday's after it and one up to
     * kMinutes ahead of now is taken as ahead.
     */
    static DateTime heardAt(int utcSecondOfDay, const std::optional<CivilDate>& date,
                            const DateTime& utcNow);

    /** At most kMinutes old, or at most kMinutes ahead (MAP65's clock may run a little fast). */
    static bool isFresh(const DateTime& heardUtc, const DateTime& utcNow);
};

} // namespace telvaro
