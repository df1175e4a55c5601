/*
 * Checks that date and time texts take their separators, month names and clock style from a
 * QLocale. localeFormats() first turns the locale into a LocaleFormats, which the three formatting
 * functions then receive along with one fixed DateTime. The expected texts are written out in
 * full, so they rest on the locale data that Qt carries.
 */
#include "gui/qt_locale_formats.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace telvaro {
namespace {

TEST(QtLocaleFormatsTest, TimestampsFollowTheLocale) {
    struct Case {
        const char* locale;
        const char* trace;   // dd/MM/yyyy hh:nn:ss with the locale's separators
        const char* spot;    // dd/MMM/yyyy hh:nn:ss likewise
        const char* general; // short date and long time
    };
    // A month abbreviation that ends in a dot keeps it in front of the separator, so Finnish
    // "maalisk." followed by "." gives two dots.
    const Case cases[] = {
        {"en_US", "03/03/2026 14:04:05", "03/Mar/2026 14:04:05", "3/3/26 2:04:05 PM"},
        {"en_GB", "03/03/2026 14:04:05", "03/Mar/2026 14:04:05", "03/03/2026 14:04:05"},
        {"de_DE", "03.03.2026 14:04:05", "03.März.2026 14:04:05", "03.03.26 14:04:05"},
        {"fi_FI", "03.03.2026 14.04.05", "03.maalisk..2026 14.04.05", "3.3.2026 14.04.05"},
        {"sv_SE", "03-03-2026 14:04:05", "03-mars-2026 14:04:05", "2026-03-03 14:04:05"},
        {"hu_HU", "03. 03. 2026 14:04:05", "03. márc.. 2026 14:04:05", "2026. 03. 03. 14:04:05"},
    };
    const DateTime t{2026, 3, 3, 14, 4, 5, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const LocaleFormats formats = localeFormats(QLocale(c.locale));
        EXPECT_EQ(traceDateTime(t, formats), c.trace);
        // spotDateTime() gives bytes in the local 8-bit encoding, so the literal, with its "März"
        // and "márc.", must be converted likewise before the two are compared.
        EXPECT_EQ(spotDateTime(t, formats), QString(c.spot).toLocal8Bit().toStdString());
        EXPECT_EQ(generalDateTime(t, formats), c.general);
    }
}

TEST(QtLocaleFormatsTest, AllTwelveMonthAbbreviationsComeFromTheLocale) {
    const LocaleFormats formats = localeFormats(QLocale("en_US"));
    const std::array<std::string, 12> expected{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    EXPECT_EQ(formats.abbreviatedMonths, expected);
    EXPECT_EQ(localeFormats(QLocale("de_DE")).abbreviatedMonths[11], "Dez.");
}

} // namespace
} // namespace telvaro
