#pragma once

#include <cstdint>

namespace telvaro {

/** A local calendar date and wall-clock time, to the millisecond. */
struct LocalDateTime {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const LocalDateTime&) const = default;
};

/** Days from 1970-01-01 to the given date of the proleptic Gregorian calendar. */
std::int64_t daysFromCivil(int year, int month, int day);
/** Whole minutes since 1970-01-01 00:00: seconds and milliseconds dropped. */
std::int64_t minutesSinceOrigin(const LocalDateTime& t);
/** Milliseconds since 1970-01-01 00:00:00.000 of the same local calendar. */
std::int64_t millisecondsSinceOrigin(const LocalDateTime& t);
/** The local date-time that lies the given milliseconds after the origin. */
LocalDateTime fromMillisecondsSinceOrigin(std::int64_t ms);

/** The local clock. */
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

/** The operating system's local time. */
class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

} // namespace telvaro
