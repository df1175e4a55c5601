// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/freshness.h"

#include "times.h"

#include <gtest/gtest.h>

namespace telvaro {
namespace {

using test::utc;

constexpr int at(int hour, int minute, int second = 0) {
    return (hour * 60 + minute) * 60 + second;
}

TEST(FreshnessTest, ADecodeIsFreshFromFiveMinutesBeforeNowToFiveAfter) {
    struct Case {
        const char* name;
        UtcTime utcNow;
        int written; // second of the UTC day
        LogDates dates;
        UtcTime heard;
        bool fresh;
    };
    const Case cases[] = {
        {"4:59 old",
         utc(2026, 3, 3, 10, 4, 59, 0),
         at(10, 0),
         {},
         utc(2026, 3, 3, 10, 0, 0, 0),
         true},
        {"5:00 old",
         utc(2026, 3, 3, 10, 5, 0, 0),
         at(10, 0),
         {},
         utc(2026, 3, 3, 10, 0, 0, 0),
         true},
        {"5:01 old",
         utc(2026, 3, 3, 10, 5, 1, 0),
         at(10, 0),
         {},
         utc(2026, 3, 3, 10, 0, 0, 0),
         false},
        {"5:00 old and a millisecond",
         utc(2026, 3, 3, 10, 5, 0, 1),
         at(10, 0),
         {},
         utc(2026, 3, 3, 10, 0, 0, 0),
         false},
        {"5:00 ahead",
         utc(2026, 3, 3, 10, 0, 0, 0),
         at(10, 5),
         {},
         utc(2026, 3, 3, 10, 5, 0, 0),
         true},
        {"5:01 ahead is yesterday's",
         utc(2026, 3, 3, 10, 0, 0, 0),
         at(10, 5, 1),
         {},
         utc(2026, 3, 2, 10, 5, 1, 0),
         false},
        {"4 minutes old across midnight",
         utc(2026, 3, 4, 0, 2, 0, 0),
         at(23, 58),
         {},
         utc(2026, 3, 3, 23, 58, 0, 0),
         true},
        {"4 minutes ahead across midnight",
         utc(2026, 2, 28, 23, 58, 0, 0),
         at(0, 2),
         {},
         utc(2026, 3, 1, 0, 2, 0, 0),
         true},
        {"date line of the day before across midnight",
         utc(2026, 3, 4, 0, 2, 0, 0),
         at(23, 58),
         {std::chrono::year{2026} / 3 / 3},
         utc(2026, 3, 3, 23, 58, 0, 0),
         true},
        {"date line of yesterday over today's time of day",
         utc(2026, 3, 4, 10, 0, 30, 0),
         at(10, 0),
         {std::chrono::year{2026} / 3 / 3},
         utc(2026, 3, 3, 10, 0, 0, 0),
         false},
        {"date line of today",
         utc(2026, 3, 4, 10, 0, 30, 0),
         at(10, 0),
         {std::chrono::year{2026} / 3 / 4},
         utc(2026, 3, 4, 10, 0, 0, 0),
         true},
        {"date line of tomorrow",
         utc(2026, 3, 4, 10, 0, 30, 0),
         at(10, 0),
         {std::chrono::year{2026} / 3 / 5},
         utc(2026, 3, 5, 10, 0, 0, 0),
         false},
        // A month name of two meanings ("mar": March, or May in Teso): the one nearest now.
        {"date line of today or two months on",
         utc(2026, 3, 3, 10, 0, 30, 0),
         at(10, 0),
         {std::chrono::year{2026} / 3 / 3, std::chrono::year{2026} / 5 / 3},
         utc(2026, 3, 3, 10, 0, 0, 0),
         true},
        {"date line of two months on or today",
         utc(2026, 3, 3, 10, 0, 30, 0),
         at(10, 0),
         {std::chrono::year{2026} / 5 / 3, std::chrono::year{2026} / 3 / 3},
         utc(2026, 3, 3, 10, 0, 0, 0),
         true},
        {"date line of two months back or on",
         utc(2026, 3, 3, 10, 0, 30, 0),
         at(10, 0),
         {std::chrono::year{2026} / 5 / 3, std::chrono::year{2026} / 1 / 3},
         utc(2026, 1, 3, 10, 0, 0, 0),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UtcTime heard = Freshness::heardAt(c.written, c.dates, c.utcNow);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(Freshness::isFresh(heard, c.utcNow), c.fresh);
    }
}

} // namespace
} // namespace telvaro
