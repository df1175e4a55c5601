// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_locale_formats.h"

#include "qt/local_text.h"
#include "times.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace telvaro {
namespace {

/** The program's text is in the local 8-bit encoding; these sources are UTF-8. */
std::string local(const char* utf8) {
    return toLocal8Bit(QString::fromUtf8(utf8));
}

TEST(QtLocaleFormatsTest, TimestampsFollowTheLocaleWithoutGarbling) {
    struct Case {
        const char* locale;
        const char* trace;   // dd/MM/yyyy hh:nn:ss with the locale's separators
        const char* spot;    // dd/MMM/yyyy hh:nn:ss likewise
        const char* general; // short date and long time, as the time-lapse line has it
    };
    // Qt carries its own locale data, so none of these needs the system's locales.
    const Case cases[] = {
        {"C", "03/03/2026 21:05:07", "03/Mar/2026 21:05:07", "3 Mar 2026 21:05:07"},
        {"en_US", "03/03/2026 21:05:07", "03/Mar/2026 21:05:07", "3/3/26 9:05:07 PM"},
        {"en_GB", "03/03/2026 21:05:07", "03/Mar/2026 21:05:07", "03/03/2026 21:05:07"},
        {"de_DE", "03.03.2026 21:05:07", "03.Mär.2026 21:05:07", "03.03.26 21:05:07"},
        {"fr_FR", "03/03/2026 21:05:07", "03/mars/2026 21:05:07", "03/03/2026 21:05:07"},
        {"hu_HU", "03/03/2026 21:05:07", "03/márc/2026 21:05:07", "2026. 03. 03. 21:05:07"},
        {"fi_FI", "03.03.2026 21.05.07", "03.maalis.2026 21.05.07", "3.3.2026 21.05.07"},
        {"ja_JP", "03/03/2026 21:05:07", "03/3月/2026 21:05:07", "2026/03/03 21時05分07秒"},
        {"ko_KR", "03/03/2026 21:05:07", "03/3월/2026 21:05:07", "26. 3. 3. 오후 9시 5분 7초"},
        {"fa_IR", "03/03/2026 21:05:07", "03/مارس/2026 21:05:07", "2026/3/3 21:05:07"},
        {"ar_EG", "03/03/2026 21:05:07", "03/مارس/2026 21:05:07", "3\u200F/3\u200F/2026 9:05:07 م"},
    };
    const LocalTime t = test::local(2026, 3, 3, 21, 5, 7, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const LocaleFormats formats = localeFormats(QLocale(c.locale));
        EXPECT_EQ(traceDateTime(t, formats), c.trace);
        EXPECT_EQ(spotDateTime(t, formats), local(c.spot));
        EXPECT_EQ(generalDateTime(t, formats), local(c.general));
    }
}

TEST(QtLocaleFormatsTest, AllTwelveMonthAbbreviationsComeFromTheLocale) {
    const LocaleFormats formats = localeFormats(QLocale("en_US"));
    const std::array<std::string, 12> expected{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    EXPECT_EQ(formats.abbreviatedMonths, expected);
    EXPECT_EQ(localeFormats(QLocale("de_DE")).abbreviatedMonths[11], "Dez");
    // Russian puts May in the genitive inside a date; alone it is "май".
    EXPECT_EQ(localeFormats(QLocale("ru_RU")).abbreviatedMonths[4], local("май"));
}

} // namespace
} // namespace telvaro
