#include "gui/qt_locale_formats.h"

#include <QLocale>

namespace telvaro {

namespace {

std::string local(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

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
    return separator.isEmpty() || i == format.size() ? fallback : local(separator);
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
            local(locale.monthName(month, QLocale::ShortFormat));
    }
    formats.shortDatePattern = local(shortDate);
    formats.longTimePattern = local(longTime);
    return formats;
}

} // namespace telvaro
