// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/locale_formats.h"

class QLocale;

namespace telvaro {

/**
 * The locale's date and time forms as the core wants them: separators,
 * abbreviated month names, short date and long time patterns and the texts
 * for before and after noon, all in the local 8-bit encoding, put through the
 * core's rules for separators and month names. The program passes
 * QLocale::system(); the C locale (LANG=C) gives "/", ":" and English months.
 */
LocaleFormats localeFormats(const QLocale& locale);

} // namespace telvaro
