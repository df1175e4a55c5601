// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/locale_formats.h"

#include "base/text.h"

#include <optional>

namespace telvaro {

namespace {

// Writes local times as text from letter patterns, and picks the date and time separators out of
// such patterns. The general form runs the short-date and then the long-time pattern through one
// reader, which first scans the whole pattern for an AM/PM marker because that decides how h is
// read. The trace and spot forms bypass the patterns: their field order is fixed, and only
// separators and month names come from the formats. No state is kept between calls.
bool hasAmPm(const std::string& pattern) {
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\'') {
            // A doubled quote flips this twice and so leaves the state as it was.
            quoted = !quoted;
        } else if (!quoted && (pattern[i] == 'A' || pattern[i] == 'a') && i + 1 < pattern.size() &&
                   (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// Walks the pattern from left to right, where each pass consumes a quoted text, a bracketed zone,
// one other character or a run of one letter. The marker must be looked for beforehand, since it
// usually stands after the hour it affects.
std::string formatFields(const CalendarFields& t, const std::string& pattern,
                         const LocaleFormats& formats) {
    const bool twelveHour = hasAmPm(pattern);
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            const std::size_t end = pattern.find('\'', i + 1);
            if (end == i + 1) {
                out += '\''; // '' stands for one quote
            } else {
                out += pattern.substr(i + 1,
                                      end == std::string::npos ? std::string::npos : end - i - 1);
            }
            // A quote that is never closed takes the rest of the pattern as literal text.
            i = end == std::string::npos ? pattern.size() : end + 1;
            continue;
        }
        if (c == '(' || c == '[') {
            // "HH:mm:ss (t)": the time zone goes, and its brackets with it.
            std::size_t zone = i + 1;
            while (zone < pattern.size() && pattern[zone] == 't') {
                ++zone;
            }
            // At least one t and the matching closing bracket are required, so "()" and "(x)" do
            // not match and their brackets are copied as plain characters. In "HH:mm (t)" the
            // bracket at 6 and the t at 7 lead to the one at 8, and reading goes on at 9.
            if (zone > i + 1 && zone < pattern.size() && pattern[zone] == (c == '(' ? ')' : ']')) {
                i = zone + 1;
                continue;
            }
        }
        // Read byte by byte in the local 8-bit encoding, so only ASCII counts
        // as a letter: a byte of "ä" is never a field.
        if (!isAsciiLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        // On the twelve-hour clock 0 and 12 both read 12, and 13 reads 1.
        const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        switch (c) {
        case 'd':
            if (run <= 2) {
                out += run == 1 ? std::to_string(t.day) : zeroPadded(t.day, 2);
            }
            break; // day names are not needed by any form the program shows
        case 'M':
            if (run == 1) {
                out += std::to_string(t.month);
            } else if (run == 2) {
                out += zeroPadded(t.month, 2);
            } else {
                // Three or more letters all give the abbreviated name. The remainder keeps the
                // index within the twelve names.
                out += formats.abbreviatedMonths[static_cast<std::size_t>(t.month - 1) % 12];
            }
            break;
        case 'y':
            // Fewer than four letters give the last two digits, so 2024 becomes 24.
            out += run >= 4 ? zeroPadded(t.year, 4) : zeroPadded(t.year % 100, 2);
            break;
        case 'h':
        case 'H': {
            // A lower-case h counts to twelve only beside a marker: 15:05 is "3:05 PM" under "h:mm
            // AP" but "15:05" under "h:mm".
            const int hour = (c == 'h' && twelveHour) ? hour12 : t.hour;
            out += run == 1 ? std::to_string(hour) : zeroPadded(hour, 2);
            break;
        }
        case 'm':
            out += run == 1 ? std::to_string(t.minute) : zeroPadded(t.minute, 2);
            break;
        case 's':
            out += run == 1 ? std::to_string(t.second) : zeroPadded(t.second, 2);
            break;
        case 'A':
        case 'a':
            if (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
                const std::string& marker = t.hour < 12 ? formats.amText : formats.pmText;
                out += c == 'a' ? toLowerAscii(marker) : marker;
                // The run counted above stops at the A of "AP", so it is widened to consume the P
                // as well.
                run = 2;
            }
            break;
        default:
            break; // time zone names and the like are left out
        }
        i += run;
    }
    // Dropped elements can leave blanks at either end ("HH:mm:ss t").
    return std::string(trimSpaces(out));
}

} // namespace

namespace {

/**
 * The text between the first two fields of a pattern, its quotes resolved;
 * nothing when the pattern has fewer than two fields.
 */
std::optional<std::string> textBetweenFirstFields(std::string_view pattern,
                                                  std::string_view fields) {
    auto isField = [fields](char c) { return fields.find(c) != std::string_view::npos; };
    std::size_t i = 0;
    bool quoted = false;
    // Letters inside quotes are not fields, so leading literal text is passed over whole. The loop
    // can stop before the end only outside quotes.
    for (; i < pattern.size() && (quoted || !isField(pattern[i])); ++i) {
        if (pattern[i] == '\'') {
            quoted = !quoted;
        }
    }
    if (i == pattern.size()) {
        return std::nullopt;
    }
    const char field = pattern[i];
    // Repeats of the same letter belong to one field: "dd.MM.yyyy" skips both d, collects "." and
    // returns it on reaching M.
    while (i < pattern.size() && pattern[i] == field) {
        ++i;
    }
    std::string between;
    for (; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // This test must come before the single-quote one, which would otherwise drop both
        // characters.
        if (c == '\'' && i + 1 < pattern.size() && pattern[i + 1] == '\'') {
            between += c; // '' stands for one quote, inside quotes or out
            ++i;
        } else if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && isField(c)) {
            return between;
        } else {
            between += c;
        }
    }
    return std::nullopt;
}

std::string separatorOf(std::string_view pattern, std::string_view fields,
                        std::string_view fallback) {
    const std::optional<std::string> text = textBetweenFirstFields(pattern, fields);
    // Under "d. M. yyyy" the text between is a period and a blank, two characters, so the fallback
    // is used.
    return text && text->size() == 1 && isAsciiPunctuation(text->front()) ? *text
                                                                          : std::string(fallback);
}

} // namespace

std::string dateSeparatorOf(std::string_view shortDatePattern) {
    return separatorOf(shortDatePattern, "dMy", "/");
}

std::string timeSeparatorOf(std::string_view timePattern) {
    return separatorOf(timePattern, "hHms", ":");
}

std::string monthAbbreviation(std::string_view name) {
    // Only one period is removed, and a name without one comes back unchanged.
    if (name.ends_with('.')) {
        name.remove_suffix(1);
    }
    return std::string(name);
}

std::string generalDateTime(LocalTime t, const LocaleFormats& formats) {
    const CalendarFields fields = calendarFields(t);
    std::string text = formatFields(fields, formats.shortDatePattern, formats);
    // Milliseconds are not looked at, so half a second past midnight still gives the date alone.
    if (fields.hour != 0 || fields.minute != 0 || fields.second != 0) {
        text += ' ';
        text += formatFields(fields, formats.longTimePattern, formats);
    }
    return text;
}

namespace {

std::string timeOfDay(const CalendarFields& t, const LocaleFormats& formats) {
    return zeroPadded(t.hour, 2) + formats.timeSeparator + zeroPadded(t.minute, 2) +
           formats.timeSeparator + zeroPadded(t.second, 2);
}

} // namespace

// The locale's patterns are not consulted here: the day comes first and every field is padded,
// whatever order the locale prefers. Milliseconds are left out.
std::string traceDateTime(LocalTime time, const LocaleFormats& formats) {
    const CalendarFields t = calendarFields(time);
    return zeroPadded(t.day, 2) + formats.dateSeparator + zeroPadded(t.month, 2) +
           formats.dateSeparator + zeroPadded(t.year, 4) + ' ' + timeOfDay(t, formats);
}

std::string spotDateTime(LocalTime time, const LocaleFormats& formats) {
    const CalendarFields t = calendarFields(time);
    // With the fixed formats, 5 March 2024 at 07:08:09 takes name index 2 and reads "05/Mar/2024
    // 07:08:09".
    return zeroPadded(t.day, 2) + formats.dateSeparator +
           formats.abbreviatedMonths[static_cast<std::size_t>(t.month - 1) % 12] +
           formats.dateSeparator + zeroPadded(t.year, 4) + ' ' + timeOfDay(t, formats);
}

} // namespace telvaro
