#pragma once

#include "platform/locale_formats.h"

class QLocale;

namespace telvaro {

/**
 * The locale's date and time forms as the core wants them: separators,
 * abbreviated month names, short date and long time patterns, all in the
 * local 8-bit encoding. The program passes QLocale::system().
 */
LocaleFormats localeFormats(const QLocale& locale);

} // namespace telvaro
