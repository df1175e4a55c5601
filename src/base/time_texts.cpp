// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/time_texts.h"

#include "base/text.h"

namespace telvaro {

std::string isoDate(UtcTime time) {
    const CalendarFields t = calendarFields(time);
    return zeroPadded(t.year, 4) + "-" + zeroPadded(t.month, 2) + "-" + zeroPadded(t.day, 2);
}

std::string clockTime(UtcTime time) {
    const CalendarFields t = calendarFields(time);
    return zeroPadded(t.hour, 2) + ":" + zeroPadded(t.minute, 2) + ":" + zeroPadded(t.second, 2);
}

std::string isoUtcSeconds(UtcTime time) {
    return isoDate(time) + "T" + clockTime(time) + "Z";
}

std::string isoUtcMillis(UtcTime time) {
    return isoDate(time) + "T" + clockTime(time) + "." +
           zeroPadded(calendarFields(time).millisecond, 3) + "Z";
}

std::optional<UtcTime> readIsoUtcMillis(std::string_view text) {
    // Fixed columns: 2026-03-03T10:00:00.000Z
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != '.' || text[23] != 'Z') {
        return std::nullopt;
    }
    auto digits = [&](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (!isAsciiDigit(text[i])) {
                return std::nullopt;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2), hour = digits(11, 2),
               minute = digits(14, 2), second = digits(17, 2), ms = digits(20, 3);
    if (!year || !month || !day || !hour || !minute || !second || !ms) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date = calendarDate(*year, *month, *day);
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    return atDate<std::chrono::system_clock>(date, sinceMidnight(*hour, *minute, *second, *ms));
}

} // namespace telvaro
