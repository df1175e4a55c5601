// SPDX-License-Identifier: GPL-3.0-or-later
// The "UTC Date:" lines MAP65 3.0 writes in every language Qt knows, made
// the way MAP65 makes them: the system locale's "yyyy-MMM-dd hh:mm",
// converted to Latin-1 ("?" for a character outside it) and cut at 17 bytes.
#include "monitor/parse_rx_line.h"

#include "core/freshness.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace telvaro {
namespace {

std::string dateLine(const QLocale& locale, int month) {
    const QDateTime t(QDate(2027, month, 14), QTime(4, 10), QTimeZone::utc());
    return "UTC Date: " + locale.toString(t, QStringLiteral("yyyy-MMM-dd hh:mm"))
                              .toLatin1()
                              .left(17)
                              .toStdString();
}

TEST(Map65DateLinesTest, EveryLocalesDateLineGivesItsDateOrNone) {
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    int exact = 0;
    int lines = 0;
    for (const QLocale& locale : locales) {
        for (int month = 1; month <= 12; ++month) {
            const std::string line = dateLine(locale, month);
            const std::optional<LogDates> dates = map65DateLine(line);
            ASSERT_TRUE(dates) << locale.name().toStdString() << ": " << line;
            ++lines;
            if (dates->empty()) {
                // Only where MAP65's field holds no ASCII year and day to read.
                EXPECT_FALSE(line.starts_with("UTC Date: 2027-") && line.find("-14") != line.npos)
                    << locale.name().toStdString() << ": " << line;
                continue;
            }
            const auto date = std::chrono::year{2027} / month / 14;
            EXPECT_NE(std::find(dates->begin(), dates->end(), date), dates->end())
                << locale.name().toStdString() << ": " << line;
            exact += dates->size() == 1 ? 1 : 0;
        }
    }
    // Most give their one date; the rest a few, or none for a year not in ASCII digits.
    EXPECT_GT(exact, lines * 2 / 3);
}

/**
 * In the languages of the reports of whole nights without spots: a date
 * line dates the decodes of its night as that night's, and last month's
 * date line never dates a decode of tonight's time of day as tonight's.
 */
TEST(Map65DateLinesTest, DateLinesTellTonightFromLastMonth) {
    const int decodeSecond = 4 * 3600 + 10 * 60;
    for (const char* name : {"en_US", "en_GB", "en_AU", "es_ES", "it_IT", "pl_PL", "fr_FR", "de_DE",
                             "nl_NL", "sv_SE", "ja_JP", "zh_CN", "ca_ES", "pt_BR"}) {
        const QLocale locale(QString::fromLatin1(name));
        for (int month = 1; month <= 12; ++month) {
            const std::string line = dateLine(locale, month);
            const std::optional<LogDates> dates = map65DateLine(line);
            ASSERT_TRUE(dates) << name << ": " << line;
            const UtcTime tonight = atDate<std::chrono::system_clock>(
                std::chrono::year{2027} / month / 14, std::chrono::seconds{decodeSecond});
            const UtcTime now = tonight + std::chrono::seconds{40};
            EXPECT_EQ(Freshness::heardAt(decodeSecond, *dates, now), tonight)
                << name << ": " << line;
            const UtcTime nextMonth = atDate<std::chrono::system_clock>(
                std::chrono::year{2027} / month / 14 + std::chrono::months{1},
                std::chrono::seconds{decodeSecond + 40});
            EXPECT_FALSE(
                Freshness::isFresh(Freshness::heardAt(decodeSecond, *dates, nextMonth), nextMonth))
                << name << ": " << line << " a month later";
        }
    }
}

} // namespace
} // namespace telvaro
