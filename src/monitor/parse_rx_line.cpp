// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/parse_rx_line.h"

#include "base/dates.h"
#include "base/text.h"
#include "core/station_identity.h"
#include "monitor/month_names.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

namespace telvaro {

namespace {

/** Columns counted from 1, as MAP65's Fortran formats place them. */
struct Layout {
    std::size_t extraColumn;
    std::size_t snrColumn;
    std::size_t messageColumn;
    std::size_t utcColumn; // the blank that opens the time's field
    std::size_t utcDigits; // 4: hhmm, 6: hhmmss
};

// Frequency (1-8) and DF (10-13) are common to all layouts.
constexpr Layout kWideLayout{24, 36, 48, 39, 6};
constexpr Layout kNarrowLayout{15, 24, 34, 27, 4};
constexpr std::size_t kMessageLength = 27;

/** One kind of line MAP65 writes, told by its length and, for Q65, the submode mark. */
struct LineForm {
    std::size_t length;
    const Layout* layout;
    Mode mode;
    bool submodeMark;
    bool doubtfulMark;
};

constexpr LineForm kLineForms[] = {
    {77, &kWideLayout, Mode::JT65, false, true},   // MAP65 2.4 to 2.6
    {76, &kWideLayout, Mode::JT65, false, true},   // the same, its trailing blank stripped
    {65, &kNarrowLayout, Mode::JT65, false, true}, // MAP65 2.7 to 3.0
    {64, &kNarrowLayout, Mode::JT65, false, true}, // the same, its trailing blank stripped
    {70, &kNarrowLayout, Mode::JT65, false, true}, // MAP65 3.1 and later
    {69, &kNarrowLayout, Mode::Q65, true, false},  // MAP65 3.0 and later, Q65 decodes
};

// After the 28 characters of a Q65 message: ": " and the submode, A to E.
constexpr std::size_t kSubmodeMarkColumn = 62;

/** Up to length characters from the 1-based column; shorter where the text ends. */
std::string_view fieldAt(std::string_view text, std::size_t column, std::size_t length) {
    if (column > text.size()) {
        return {};
    }
    return text.substr(column - 1, length);
}

bool hasSubmodeMark(std::string_view line) {
    const std::string_view mark = fieldAt(line, kSubmodeMarkColumn, 3);
    return mark.size() == 3 && mark.substr(0, 2) == ": " && mark[2] >= 'A' && mark[2] <= 'E';
}

const LineForm* lineFormOf(std::string_view line) {
    for (const LineForm& form : kLineForms) {
        if (form.length == line.size()) {
            return !form.submodeMark || hasSubmodeMark(line) ? &form : nullptr;
        }
    }
    return nullptr;
}

bool skipDigits(std::string_view& text) {
    std::size_t digits = 0;
    while (digits < text.size() && isAsciiDigit(text[digits])) {
        ++digits;
    }
    text.remove_prefix(digits);
    return digits > 0;
}

bool skipChar(std::string_view& text, char c) {
    const bool found = text.starts_with(c);
    if (found) {
        text.remove_prefix(1);
    }
    return found;
}

// The numbers below are what MAP65's formats write once the blanks are
// trimmed; anything else is not MAP65's and must not reach a report.

/** "144.118": the frequency in MHz (f8.3), so always three decimals. */
bool isFrequency(std::string_view text) {
    return skipDigits(text) && skipChar(text, '.') && text.size() == 3 &&
           std::all_of(text.begin(), text.end(), isAsciiDigit);
}

/** "-23", "7": DF and SNR (i editing). */
bool isWholeNumber(std::string_view text) {
    skipChar(text, '-');
    return skipDigits(text) && text.empty();
}

/** "-2.5", "0.4", ".4": the extra column (f5.1, whose zero before the point Fortran may omit). */
bool isOneDecimal(std::string_view text) {
    skipChar(text, '-');
    skipDigits(text);
    return skipChar(text, '.') && text.size() == 1 && isAsciiDigit(text.front());
}

/** The word between "CQ" and the callsign of a directed CQ: "E", "DX", "NA", "TEST", "123"... */
bool isDirectedWord(std::string_view word) {
    const bool letters =
        word.size() >= 1 && word.size() <= 4 && std::all_of(word.begin(), word.end(), isAsciiUpper);
    return letters || (word.size() == 3 && std::all_of(word.begin(), word.end(), isAsciiDigit));
}

} // namespace

std::optional<int> map65LineUtcSecond(std::string_view line) {
    const LineForm* form = lineFormOf(line);
    if (form == nullptr) {
        return std::nullopt;
    }
    // Fortran's i5.4 and i7.6 write a blank and then every digit, leading zeros too.
    const Layout& layout = *form->layout;
    const std::string_view field = fieldAt(line, layout.utcColumn, layout.utcDigits + 1);
    if (field.front() != ' ' || !std::all_of(field.begin() + 1, field.end(), isAsciiDigit)) {
        return std::nullopt;
    }
    const auto twoDigits = [&field](std::size_t at) {
        return (field[at] - '0') * 10 + (field[at + 1] - '0');
    };
    const int hours = twoDigits(1);
    const int minutes = twoDigits(3);
    const int seconds = layout.utcDigits == 6 ? twoDigits(5) : 0;
    if (hours > 23 || minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    return hours * 3600 + minutes * 60 + seconds;
}

namespace {

/**
 * 2 digits from at, ending the text or followed by a blank; their value. One
 * digit is a day cut short by MAP65's field ("2027-Sep-1" of the 14th).
 */
std::optional<int> dayAt(std::string_view text, std::size_t at) {
    const std::string_view digits = text.substr(std::min(at, text.size()), 2);
    if (digits.size() != 2 || !std::all_of(digits.begin(), digits.end(), isAsciiDigit) ||
        (at + 2 < text.size() && text[at + 2] != ' ')) {
        return std::nullopt;
    }
    return std::stoi(std::string(digits));
}

/** 4 digits from at, ending the text or followed by a blank; their value. */
std::optional<int> yearAt(std::string_view text, std::size_t at) {
    const std::string_view digits = text.substr(std::min(at, text.size()), 4);
    if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), isAsciiDigit) ||
        (at + 4 < text.size() && text[at + 4] != ' ')) {
        return std::nullopt;
    }
    return std::stoi(std::string(digits));
}

/** The dates of a year, the months named and a day; none that is no date (31 April). */
LogDates datesOf(int year, std::uint16_t months, int day) {
    LogDates dates;
    for (int month = 1; month <= 12; ++month) {
        if ((months & (1u << (month - 1))) != 0) {
            if (const auto date = calendarDate(year, month, day); date.ok()) {
                dates.push_back(date);
            }
        }
    }
    return dates;
}

/**
 * "2026-Mar-03 10:00" (MAP65 3.0's "yyyy-MMM-dd hh:mm", cut at 17 bytes, so
 * the time may be cut anywhere or gone), "2026 Mar 03", "2026-03-03" and
 * "03-Mar-2026". A month's name may hold a blank or a hyphen of its own
 * (Catalan "de gen."), so it reaches to the separator before the day, or
 * before the year.
 */
LogDates datesOf(std::string_view text) {
    const std::optional<int> leadingYear = yearAt(text.substr(0, 4), 0);
    const bool yearFirst = leadingYear && text.size() > 5 && (text[4] == '-' || text[4] == ' ');
    const char separator = yearFirst ? text[4] : '-';
    const std::size_t monthBegin =
        yearFirst ? 5 : std::min(text.find_first_not_of("0123456789"), text.size()) + 1;
    // A day of one or two digits, then a hyphen within the text.
    if (!yearFirst && (monthBegin < 2 || monthBegin > 3 || monthBegin > text.size() ||
                       text[monthBegin - 1] != '-')) {
        return {};
    }
    for (std::size_t at = text.find(separator, monthBegin + 1); at != std::string_view::npos;
         at = text.find(separator, at + 1)) {
        const std::uint16_t months = monthsNamed(text.substr(monthBegin, at - monthBegin));
        const auto year = yearFirst ? leadingYear : yearAt(text, at + 1);
        const auto day = yearFirst ? dayAt(text, at + 1) : dayAt(text.substr(0, monthBegin - 1), 0);
        if (months != 0 && year && day) {
            return datesOf(*year, months, *day);
        }
    }
    return {};
}

} // namespace

std::optional<LogDates> map65DateLine(std::string_view line) {
    constexpr std::string_view kHeader = "UTC Date:";
    line = trimSpaces(line);
    if (!line.starts_with(kHeader)) {
        return std::nullopt;
    }
    return datesOf(trimSpaces(line.substr(kHeader.size())));
}

namespace {

constexpr std::size_t kJt65MessageLength = 22;
constexpr std::size_t kQ65MessageLength = 28;

std::size_t messageLengthOf(const LineForm& form) {
    return form.submodeMark ? kQ65MessageLength : kJt65MessageLength;
}

/** JT65's submode: the letter after the "#" that MAP65 writes behind the message. */
std::string jt65Submode(std::string_view afterMessage) {
    const std::size_t mark = afterMessage.find('#');
    if (mark == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = trimSpaces(afterMessage.substr(mark + 1));
    if (rest.empty() || rest.front() < 'A' || rest.front() > 'E') {
        return {};
    }
    return std::string(1, rest.front());
}

template <typename Number> Number numberIn(std::string_view text) {
    Number value{};
    // Checked before: the digits of MAP65's formats, which fit.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

/**
 * Whether MAP65 marked the decode as doubtful: JT65's deep search puts "?"
 * as the last (22nd) character of the message field when the decode's
 * quality is low. Q65 has no such mark: the "q" and digit
 * after its ": A" name the decoder's stage (AP, averaging) that found the
 * decode, and a decode of any stage has passed Q65's CRC.
 */
bool isDoubtful(const LineForm& form, std::string_view line) {
    if (!form.doubtfulMark) {
        return false;
    }
    const std::string_view message = fieldAt(line, form.layout->messageColumn, kJt65MessageLength);
    return message.size() == kJt65MessageLength && message.back() == '?';
}

/** The station a CQ or QRZ in the message field names; nothing for any other message. */
std::optional<Call> callIn(std::string_view message) {
    std::size_t callsignColumn;
    CallKind kind;
    if (message.substr(0, 2) == "CQ") {
        callsignColumn = 4;
        kind = CallKind::CQ;
    } else if (message.substr(0, 3) == "QRZ") {
        callsignColumn = 5;
        kind = CallKind::QRZ;
    } else {
        return std::nullopt;
    }
    // A call with no blank after the callsign is garbled; it carries no locator.
    std::size_t space = message.find(' ', callsignColumn - 1);
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view callsign = message.substr(callsignColumn - 1, space - (callsignColumn - 1));
    // "CQ DX W5LUA EM13": a CQ aimed at an area, a continent or a frequency
    // ("CQ 123": calling on 144.123) is still the station's CQ; Q65 allows
    // one to four letters ("CQ E DK5XYZ JO31"). Letters alone are never a
    // callsign, and no station's call is three digits alone.
    if (kind == CallKind::CQ && isDirectedWord(callsign)) {
        const std::size_t wordEnd = space;
        space = message.find(' ', wordEnd + 1);
        if (space == std::string_view::npos) {
            return std::nullopt;
        }
        callsign = message.substr(wordEnd + 1, space - (wordEnd + 1));
    }
    const std::string_view locator = message.substr(space + 1, 4);
    if (!isCallsign(callsign) || !isGrid(locator)) {
        return std::nullopt;
    }
    // Sent as the own locator is, in capitals: the service may not read "jo61".
    return Call{std::string(callsign), toUpperAscii(locator), kind};
}

} // namespace

std::optional<Decode> parseRxLine(std::string_view line) {
    const LineForm* form = lineFormOf(line);
    if (form == nullptr) {
        return std::nullopt;
    }
    const Layout& layout = *form->layout;
    const std::string_view frequency = trimSpaces(fieldAt(line, 1, 8));
    const std::string_view df = trimSpaces(fieldAt(line, 10, 4));
    const std::string_view snr = trimSpaces(fieldAt(line, layout.snrColumn, 3));
    const std::string_view dt = trimSpaces(fieldAt(line, layout.extraColumn, 4));
    if (!isFrequency(frequency) || !isWholeNumber(df) || !isWholeNumber(snr) || !isOneDecimal(dt)) {
        return std::nullopt;
    }
    const std::size_t messageLength = messageLengthOf(*form);
    std::string_view message = fieldAt(line, layout.messageColumn, messageLength);
    const bool doubtful = isDoubtful(*form, line);
    if (doubtful) {
        message.remove_suffix(1);
    }
    message = trimSpaces(message);
    if (message.empty()) {
        return std::nullopt;
    }
    std::string hertz(frequency);
    std::erase(hertz, '.');
    Decode decode;
    decode.frequencyHz = numberIn<std::int64_t>(hertz) * 1000;
    decode.df = numberIn<int>(df);
    decode.snr = numberIn<int>(snr);
    decode.dt = std::string(dt);
    decode.mode = form->mode;
    decode.submode = form->submodeMark
                         ? std::string(1, line[kSubmodeMarkColumn + 1])
                         : jt65Submode(line.substr(layout.messageColumn - 1 + messageLength));
    decode.message = std::string(message);
    decode.doubtful = doubtful;
    decode.call = callIn(fieldAt(line, layout.messageColumn, kMessageLength));
    return decode;
}

} // namespace telvaro
