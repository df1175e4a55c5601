#include "platform/clock.h"
#include "platform/locale_formats.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace telvaro {
namespace {

TEST(Clock, MinutesCountWholeMinutesAcrossDaysAndYears) {
    EXPECT_EQ(minutesSinceOrigin({1970, 1, 1, 0, 0, 59, 999}), 0);
    EXPECT_EQ(minutesSinceOrigin({2027, 1, 1, 0, 0, 0}) -
                  minutesSinceOrigin({2026, 12, 31, 23, 59, 59}),
              1);
    EXPECT_EQ(minutesSinceOrigin({2028, 3, 1, 0, 0, 0}) -
                  minutesSinceOrigin({2028, 2, 28, 0, 0, 0}),
              2 * 24 * 60); // a leap year
    EXPECT_EQ(daysFromCivil(2000, 3, 1) - daysFromCivil(2000, 2, 28), 2);
    EXPECT_EQ(daysFromCivil(2100, 3, 1) - daysFromCivil(2100, 2, 28), 1);
}

TEST(Clock, MillisecondsRoundTrip) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 10000; ++i) {
        const std::int64_t ms = static_cast<std::int64_t>(random() % 8'000'000'000'000ULL);
        EXPECT_EQ(millisecondsSinceOrigin(fromMillisecondsSinceOrigin(ms)), ms);
    }
    EXPECT_EQ(fromMillisecondsSinceOrigin(millisecondsSinceOrigin({2026, 12, 15, 22, 7, 16, 5})),
              (DateTime{2026, 12, 15, 22, 7, 16, 5}));
}

TEST(LocaleFormats, FormatsThePatternsOfTheUsersLocale) {
    LocaleFormats us = LocaleFormats::fixed();
    us.shortDatePattern = "M/d/yy";
    us.longTimePattern = "h:mm:ss AP t";
    LocaleFormats de = LocaleFormats::fixed();
    de.shortDatePattern = "dd.MM.yyyy";
    de.longTimePattern = "HH:mm:ss 'Uhr'";
    const DateTime evening{2026, 3, 3, 21, 5, 7};
    const DateTime noon{2026, 11, 23, 12, 0, 0};
    const DateTime midnight{2026, 3, 3, 0, 0, 0};
    EXPECT_EQ(generalDateTime(evening, LocaleFormats::fixed()), "03/03/2026 21:05:07");
    EXPECT_EQ(generalDateTime(evening, us), "3/3/26 9:05:07 PM");
    EXPECT_EQ(generalDateTime(noon, us), "11/23/26 12:00:00 PM");
    EXPECT_EQ(generalDateTime(evening, de), "03.03.2026 21:05:07 Uhr");
    EXPECT_EQ(generalDateTime(midnight, de), "03.03.2026"); // the date alone
    EXPECT_EQ(formatDateTime(evening, "d MMM yyyy", LocaleFormats::fixed()), "3 Mar 2026");
}

TEST(LocaleFormats, TraceAndSpotTimestampsUseTheSeparators) {
    LocaleFormats f = LocaleFormats::fixed();
    const DateTime t{2026, 1, 9, 7, 5, 3, 42};
    EXPECT_EQ(traceDateTime(t, f), "09/01/2026 07:05:03");
    EXPECT_EQ(spotDateTime(t, f), "09/Jan/2026 07:05:03");
    f.dateSeparator = "-";
    f.timeSeparator = ".";
    f.abbreviatedMonths[0] = "janv.";
    EXPECT_EQ(traceDateTime(t, f), "09-01-2026 07.05.03");
    EXPECT_EQ(spotDateTime(t, f), "09-janv.-2026 07.05.03");
}

} // namespace
} // namespace telvaro
