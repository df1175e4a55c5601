// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace telvaro {

/**
 * A moment on UTC, to the millisecond: the time MAP65 writes into its log,
 * and the one every rule measures with, since it runs on without a jump when
 * the zone goes to or from summer time.
 */
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

/**
 * What the operator's wall clock shows, to the millisecond. It is only for
 * the operator to read (the trace, the spots pane): it jumps with summer
 * time, so no rule measures with it, and it does not mix with UtcTime.
 */
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

/** A moment's date and time of day, field by field, for writing it out. */
struct CalendarFields {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

/** The fields of a moment of either clock, as that clock reads it. */
template <class C>
CalendarFields calendarFields(std::chrono::time_point<C, std::chrono::milliseconds> t) {
    const auto midnight = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day date{midnight};
    const std::chrono::hh_mm_ss time{t - midnight};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()),
            static_cast<int>(time.subseconds().count())};
}

/** A year, month and day as a date; ok() tells whether there is one (no 31 April). */
inline std::chrono::year_month_day calendarDate(int year, int month, int day) {
    return {std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
            std::chrono::day{static_cast<unsigned>(day)}};
}

/** The time since midnight that a clock reading names. */
inline std::chrono::milliseconds sinceMidnight(int hour, int minute, int second, int millisecond) {
    return std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second} +
           std::chrono::milliseconds{millisecond};
}

/** The moment of clock C at which the date reads timeOfDay after its midnight. */
template <class C>
std::chrono::time_point<C, std::chrono::milliseconds> atDate(std::chrono::year_month_day date,
                                                             std::chrono::milliseconds timeOfDay) {
    const std::chrono::sys_days day{date};
    return std::chrono::time_point<C, std::chrono::milliseconds>{day.time_since_epoch() +
                                                                 timeOfDay};
}

/** The date a moment of either clock falls on, as that clock reads it. */
template <class C>
std::chrono::year_month_day dateOf(std::chrono::time_point<C, std::chrono::milliseconds> t) {
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(t)};
}

} // namespace telvaro
