// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <array>
#include <string>
#include <string_view>

namespace telvaro {

/**
 * The user's regional date and time forms, as plain data. The window layer
 * reads them from the system locale through the rules below; tests use
 * fixed().
 *
 * Patterns use the usual letters: d dd M MM MMM yy yyyy h hh H HH m mm s ss
 * AP ap, text in single quotes taken literally; other letters (the time zone
 * t among them) are dropped, and with them brackets that held nothing else.
 */
struct LocaleFormats {
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::array<std::string, 12> abbreviatedMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string shortDatePattern = "dd/MM/yyyy";
    std::string longTimePattern = "HH:mm:ss";
    /** What AP stands for before and after noon. */
    std::string amText = "AM";
    std::string pmText = "PM";

    /** English month names, "/" and ":", day-month-year: what tests expect. */
    static LocaleFormats fixed() { return {}; }
};

/**
 * The date separator of a short-date pattern: the text between its first two
 * fields when that is one punctuation character ("/", ".", "-"); "/" when
 * the locale puts anything else there (blanks, words, several characters).
 */
std::string dateSeparatorOf(std::string_view shortDatePattern);

/** The time separator of a time pattern, by the same rule; ":" otherwise. */
std::string timeSeparatorOf(std::string_view timePattern);

/**
 * An abbreviated month name as it stands between two separators: without a
 * trailing period ("Dez." gives "Dez"), which would sit beside the separator.
 */
std::string monthAbbreviation(std::string_view name);

/**
 * The system's general date-and-time form: short date, a blank, long time;
 * at exactly midnight the date alone.
 */
std::string generalDateTime(LocalTime t, const LocaleFormats& formats);

/** "dd/MM/yyyy hh:nn:ss" with the locale's separators. */
std::string traceDateTime(LocalTime t, const LocaleFormats& formats);

/** "dd/MMM/yyyy hh:nn:ss" with the locale's separators and month abbreviation. */
std::string spotDateTime(LocalTime t, const LocaleFormats& formats);

} // namespace telvaro
