// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <chrono>

namespace telvaro::test {

/** A moment named by its calendar reading on clock C. */
template <class C>
std::chrono::time_point<C, std::chrono::milliseconds> at(int year, int month, int day, int hour = 0,
                                                         int minute = 0, int second = 0,
                                                         int millisecond = 0) {
    return atDate<C>(calendarDate(year, month, day),
                     sinceMidnight(hour, minute, second, millisecond));
}

/** A UTC moment: utc(2026, 3, 3, 10, 0, 0). */
inline UtcTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                   int millisecond = 0) {
    return at<std::chrono::system_clock>(year, month, day, hour, minute, second, millisecond);
}

/** A wall-clock reading: local(2026, 3, 3, 11, 0, 0). */
inline LocalTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       int millisecond = 0) {
    return at<std::chrono::local_t>(year, month, day, hour, minute, second, millisecond);
}

} // namespace telvaro::test
