// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_locale_formats.h"

#include "qt/local_text.h"

#include <QLocale>

namespace telvaro {

LocaleFormats localeFormats(const QLocale& locale) {
    LocaleFormats formats;
    formats.shortDatePattern = toLocal8Bit(locale.dateFormat(QLocale::ShortFormat));
    formats.longTimePattern = toLocal8Bit(locale.timeFormat(QLocale::LongFormat));
    formats.dateSeparator = dateSeparatorOf(formats.shortDatePattern);
    formats.timeSeparator = timeSeparatorOf(formats.longTimePattern);
    for (int month = 1; month <= 12; ++month) {
        // The month stands alone between two separators: the nominative form,
        // not the one a phrase takes ("de març", Russian genitives).
        formats.abbreviatedMonths[static_cast<std::size_t>(month - 1)] =
            monthAbbreviation(toLocal8Bit(locale.standaloneMonthName(month, QLocale::ShortFormat)));
    }
    formats.amText = toLocal8Bit(locale.amText());
    formats.pmText = toLocal8Bit(locale.pmText());
    return formats;
}

} // namespace telvaro
