// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/locale_formats.h"
#include "times.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace telvaro {
namespace {

using test::local;

TEST(LocaleFormats, FormatsThePatternsOfTheUsersLocale) {
    LocaleFormats us = LocaleFormats::fixed();
    us.shortDatePattern = "M/d/yy";
    us.longTimePattern = "h:mm:ss AP t";
    LocaleFormats de = LocaleFormats::fixed();
    de.shortDatePattern = "dd.MM.yyyy";
    de.longTimePattern = "HH:mm:ss 'Uhr'";
    const LocalTime evening = local(2026, 3, 3, 21, 5, 7);
    const LocalTime noon = local(2026, 11, 23, 12, 0, 0);
    const LocalTime midnight = local(2026, 3, 3, 0, 0, 0);
    EXPECT_EQ(generalDateTime(evening, LocaleFormats::fixed()), "03/03/2026 21:05:07");
    EXPECT_EQ(generalDateTime(evening, us), "3/3/26 9:05:07 PM");
    EXPECT_EQ(generalDateTime(noon, us), "11/23/26 12:00:00 PM");
    EXPECT_EQ(generalDateTime(evening, de), "03.03.2026 21:05:07 Uhr");
    EXPECT_EQ(generalDateTime(midnight, de), "03.03.2026"); // the date alone
    EXPECT_EQ(generalDateTime(midnight + std::chrono::seconds(30), us), "3/3/26 12:00:30 AM");
    LocaleFormats named = LocaleFormats::fixed();
    named.shortDatePattern = "d MMM yyyy";
    EXPECT_EQ(generalDateTime(midnight, named), "3 Mar 2026");
}

TEST(LocaleFormats, TimeZonesGoWithTheirBracketsAndNoonTextsComeFromTheLocale) {
    const LocalTime evening = local(2026, 3, 3, 21, 5, 7);
    const LocalTime morning = local(2026, 3, 3, 9, 5, 7);
    LocaleFormats ko = LocaleFormats::fixed();
    ko.amText = "오전";
    ko.pmText = "오후";
    struct Case {
        const char* pattern;
        LocalTime time;
        const LocaleFormats& formats;
        std::string text;
    };
    const Case cases[] = {
        {"H:mm:ss (t)", evening, LocaleFormats::fixed(), "21:05:07"},
        {"Bh:mm:ss [t]", evening, LocaleFormats::fixed(), "21:05:07"}, // no AP: a 24-hour clock
        {"t HH:mm:ss", evening, LocaleFormats::fixed(), "21:05:07"},
        {"HH:mm (s)", evening, LocaleFormats::fixed(), "21:05 (7)"},
        {"h:mm ap", evening, LocaleFormats::fixed(), "9:05 pm"},
        {"HH:mm AP", evening, LocaleFormats::fixed(), "21:05 PM"}, // H counts 24 hours beside AP
        {"h''mm AP", evening, LocaleFormats::fixed(), "9'05 PM"},  // '' stands for one quote
        {"AP h시 m분 s초 t", evening, ko, "오후 9시 5분 7초"},
        {"AP h시", morning, ko, "오전 9시"},
    };
    for (const Case& c : cases) {
        // As the trace's times show them: the short date, a blank, the long time.
        LocaleFormats formats = c.formats;
        formats.shortDatePattern = "yyyy";
        formats.longTimePattern = c.pattern;
        EXPECT_EQ(generalDateTime(c.time, formats), "2026 " + c.text) << c.pattern;
    }
}

TEST(LocaleFormats, SeparatorIsOnePunctuationCharacterOfTheLocaleOrTheDefault) {
    struct Case {
        const char* pattern;
        const char* separator;
    };
    const Case dates[] = {
        {"dd/MM/yyyy", "/"},
        {"dd.MM.yy", "."},
        {"yyyy-MM-dd", "-"},
        {"d.MM.yy 'г'.", "."},
        {"dd'.'MM'.'yyyy", "."},
        {"d MMM yyyy", "/"},           // a blank
        {"yyyy. MM. dd.", "/"},        // two characters
        {"d\u200F/M\u200F/yyyy", "/"}, // a direction mark before the slash
        {"yyyy'年'M'月'd", "/"},       // a word
        {"yyyy年M月d日", "/"},         // the same word without quotes
        {"MMMM yyyy", "/"},            // only one field apart
        {"yyyy", "/"},
        {"", "/"},
    };
    for (const Case& c : dates) {
        EXPECT_EQ(dateSeparatorOf(c.pattern), c.separator) << c.pattern;
    }
    const Case times[] = {
        {"HH:mm:ss", ":"},
        {"H.mm.ss t", "."},
        {"h:mm:ss AP t", ":"},
        {"Bh:mm:ss [t]", ":"},
        {"H時mm分ss秒 t", ":"},
        {"AP h시 m분 s초 t", ":"},
        {"HH 'h' mm 'min' ss 's' t", ":"},
        {"HH", ":"},
    };
    for (const Case& c : times) {
        EXPECT_EQ(timeSeparatorOf(c.pattern), c.separator) << c.pattern;
    }
}

TEST(LocaleFormats, MonthAbbreviationLosesATrailingPeriod) {
    struct Case {
        const char* name;
        const char* abbreviation;
    };
    for (const Case& c : {Case{"Dez.", "Dez"}, Case{"márc.", "márc"}, Case{"Mar", "Mar"},
                          Case{"3月", "3月"}, Case{"thg 3", "thg 3"}, Case{"a.b", "a.b"}}) {
        EXPECT_EQ(monthAbbreviation(c.name), c.abbreviation) << c.name;
    }
}

TEST(LocaleFormats, TraceAndSpotTimestampsUseTheSeparators) {
    LocaleFormats f = LocaleFormats::fixed();
    const LocalTime t = local(2026, 1, 9, 7, 5, 3, 42);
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
