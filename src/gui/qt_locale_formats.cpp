#include "gui/qt_locale_formats.h"

#include "gui/local_text.h"

#include <QLocale>

namespace telvaro {

namespace {

/**
 * The text between the first two fields of a format, quotes left out:
 * "dd/MM/yyyy" gives "/", "yy. M. d." gives ". ", "AP h:mm:ss" gives ":".
 * Letters that are not fields (AP, literal words) count as separator text.
 */
std::string separatorOf(const QString& format, const QString& fields, const std::string& fallback) {
    qsizetype i = 0;
    while (i < format.size() && !fields.contains(format[i])) {
        ++i;
    }
    const QChar first = i < format.size() ? format[i] : QChar();
    while (i < format.size() && format[i] == first) {
        ++i;
    }
    QString separator;
    for (; i < format.size() && !fields.contains(format[i]); ++i) {
        if (format[i] != QLatin1Char('\'')) {
            separator += format[i];
        }
    }
    return separator.isEmpty() || i == format.size() ? fallback : toLocal8Bit(separator);
}

} // namespace

LocaleFormats localeFormats(const QLocale& locale) {
    LocaleFormats formats;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    formats.dateSeparator = separatorOf(shortDate, QStringLiteral("dMy"), formats.dateSeparator);
    formats.timeSeparator = separatorOf(longTime, QStringLiteral("hHms"), formats.timeSeparator);
    for (int month = 1; month <= 12; ++month) {
        formats.abbreviatedMonths[static_cast<std::size_t>(month - 1)] =
            toLocal8Bit(locale.monthName(month, QLocale::ShortFormat));
    }
    formats.shortDatePattern = toLocal8Bit(shortDate);
    formats.longTimePattern = toLocal8Bit(longTime);
    return formats;
}

} // namespace telvaro
