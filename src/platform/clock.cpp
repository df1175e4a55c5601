// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#include <ctime>
#endif

namespace telvaro {

// Converts calendar dates to and from a count of milliseconds since 1970 with integer arithmetic
// alone, and reads the system clock into the same date-time fields. Both directions count years
// from March in eras of 400 years, 146097 days each, so they must keep the same offset of 719468
// days. No zone is stored or applied in the conversions: a local time yields a local count, a UTC
// time a UTC one.
std::int64_t daysFromCivil(int year, int month, int day) {
    // Howard Hinnant's days_from_civil.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // March is month 0 and February month 11, so a leap day falls at the year's end and shifts no
    // later month.
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::int64_t minutesSinceOrigin(const DateTime& t) {
    return (daysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute;
}

std::int64_t millisecondsSinceOrigin(const DateTime& t) {
    return (minutesSinceOrigin(t) * 60 + t.second) * 1000 + t.millisecond;
}

DateTime fromMillisecondsSinceOrigin(std::int64_t ms) {
    // Plain division rounds toward zero; times before 1970 need rounding down. For ms = -1 this
    // gives day -1 and rest 86399999, which is 23:59:59.999 on 1969-12-31.
    auto floorDiv = [](std::int64_t a, std::int64_t b) {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    };
    const std::int64_t days = floorDiv(ms, 86400000);
    std::int64_t rest = ms - days * 86400000;
    // Hinnant's civil_from_days.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year begun the March before, so they get one year
    // back.
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    t.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    t.second = static_cast<int>(rest / 1000);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

namespace {

enum class Zone { Local, Utc };

#ifdef _WIN32

// The system's own local time, as every other program shows it. The C
// runtime keeps a zone of its own once TZ is set (tools from the Unix world
// set it), and would put the trace and the reports hours off.
DateTime systemTime(Zone zone) {
    SYSTEMTIME now;
    if (zone == Zone::Local) {
        GetLocalTime(&now);
    } else {
        GetSystemTime(&now);
    }
    DateTime t;
    t.year = now.wYear;
    t.month = now.wMonth;
    t.day = now.wDay;
    t.hour = now.wHour;
    t.minute = now.wMinute;
    t.second = now.wSecond;
    t.millisecond = now.wMilliseconds;
    return t;
}

#else

DateTime systemTime(Zone zone) {
    // Seconds and milliseconds come from this one reading; two readings could fall on either side
    // of a second's change.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm broken{};
    if (zone == Zone::Local) {
        localtime_r(&seconds, &broken);
    } else {
        gmtime_r(&seconds, &broken);
    }
    DateTime t;
    t.year = broken.tm_year + 1900;
    t.month = broken.tm_mon + 1;
    t.day = broken.tm_mday;
    t.hour = broken.tm_hour;
    t.minute = broken.tm_min;
    // tm_sec may be 60 in a leap second; it is held at 59.
    t.second = broken.tm_sec < 60 ? broken.tm_sec : 59;
    t.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    return t;
}

#endif

} // namespace

DateTime SystemClock::now() const {
    return systemTime(Zone::Local);
}

DateTime SystemClock::utcNow() const {
    return systemTime(Zone::Utc);
}

} // namespace telvaro
