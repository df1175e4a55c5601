#include "platform/locale_formats.h"

#include <cctype>

namespace telvaro {

namespace {

std::string twoDigits(int value) {
    std::string s = std::to_string(value);
    return s.size() < 2 ? "0" + s : s;
}

std::string fourDigits(int value) {
    std::string s = std::to_string(value);
    while (s.size() < 4) {
        s.insert(0, 1, '0');
    }
    return s;
}

bool hasAmPm(const std::string& pattern) {
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\'') {
            quoted = !quoted;
        } else if (!quoted && (pattern[i] == 'A' || pattern[i] == 'a') && i + 1 < pattern.size() &&
                   (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string formatDateTime(const DateTime& t, const std::string& pattern,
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
            i = end == std::string::npos ? pattern.size() : end + 1;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            out += c;
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        switch (c) {
        case 'd':
            if (run <= 2) {
                out += run == 1 ? std::to_string(t.day) : twoDigits(t.day);
            }
            break; // day names are not needed by any form the program shows
        case 'M':
            if (run == 1) {
                out += std::to_string(t.month);
            } else if (run == 2) {
                out += twoDigits(t.month);
            } else {
                out += formats.abbreviatedMonths[static_cast<std::size_t>(t.month - 1) % 12];
            }
            break;
        case 'y':
            out += run >= 4 ? fourDigits(t.year) : twoDigits(t.year % 100);
            break;
        case 'h':
        case 'H': {
            const int hour = (c == 'h' && twelveHour) ? hour12 : t.hour;
            out += run == 1 ? std::to_string(hour) : twoDigits(hour);
            break;
        }
        case 'm':
            out += run == 1 ? std::to_string(t.minute) : twoDigits(t.minute);
            break;
        case 's':
            out += run == 1 ? std::to_string(t.second) : twoDigits(t.second);
            break;
        case 'A':
        case 'a':
            if (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
                out += t.hour < 12 ? (c == 'A' ? "AM" : "am") : (c == 'A' ? "PM" : "pm");
                run = 2;
            }
            break;
        default:
            break; // time zone names and the like are left out
        }
        i += run;
    }
    // Dropped elements can leave blanks at either end ("HH:mm:ss t").
    const std::size_t first = out.find_first_not_of(' ');
    const std::size_t last = out.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

std::string generalDateTime(const DateTime& t, const LocaleFormats& formats) {
    std::string text = formatDateTime(t, formats.shortDatePattern, formats);
    if (t.hour != 0 || t.minute != 0 || t.second != 0) {
        text += ' ';
        text += formatDateTime(t, formats.longTimePattern, formats);
    }
    return text;
}

namespace {

std::string timeOfDay(const DateTime& t, const LocaleFormats& formats) {
    return twoDigits(t.hour) + formats.timeSeparator + twoDigits(t.minute) + formats.timeSeparator +
           twoDigits(t.second);
}

} // namespace

std::string traceDateTime(const DateTime& t, const LocaleFormats& formats) {
    return twoDigits(t.day) + formats.dateSeparator + twoDigits(t.month) + formats.dateSeparator +
           fourDigits(t.year) + ' ' + timeOfDay(t, formats);
}

std::string spotDateTime(const DateTime& t, const LocaleFormats& formats) {
    return twoDigits(t.day) + formats.dateSeparator +
           formats.abbreviatedMonths[static_cast<std::size_t>(t.month - 1) % 12] +
           formats.dateSeparator + fourDigits(t.year) + ' ' + timeOfDay(t, formats);
}

} // namespace telvaro
