// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace telvaro {

/** A calendar date and wall-clock time, to the millisecond; local or UTC as its source says. */
struct DateTime {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const DateTime&) const = default;
};

/** Days from 1970-01-01 to the given date of the proleptic Gregorian calendar. */
std::int64_t daysFromCivil(int year, int month, int day);
/** Whole minutes since 1970-01-01 00:00: seconds and milliseconds dropped. */
std::int64_t minutesSinceOrigin(const DateTime& t);
/** Milliseconds since 1970-01-01 00:00:00.000 of the same local calendar. */
std::int64_t millisecondsSinceOrigin(const DateTime& t);
/** The local date-time that lies the given milliseconds after the origin. */
DateTime fromMillisecondsSinceOrigin(std::int64_t ms);

/** The clock: local time for what the operator's locale shows, UTC for MAP65's times. */
class Clock {
public:
    virtual ~Clock() = default;
    /** The local date and time. */
    virtual DateTime now() const = 0;
    /** The same moment in UTC, the time MAP65 writes into its log. */
    virtual DateTime utcNow() const = 0;
};

/** The operating system's clock. */
class SystemClock : public Clock {
public:
    DateTime now() const override;
    DateTime utcNow() const override;
};

} // namespace telvaro
