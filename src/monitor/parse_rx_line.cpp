// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/parse_rx_line.h"

#include "base/dates.h"
#include "base/text.h"
#include "core/station_identity.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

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
    std::string_view mode;
    bool submodeMark;
};

constexpr LineForm kLineForms[] = {
    {77, &kWideLayout, "JT65", false},   // MAP65 2.4 to 2.6
    {76, &kWideLayout, "JT65", false},   // the same, its trailing blank stripped
    {65, &kNarrowLayout, "JT65", false}, // MAP65 2.7 to 3.0
    {64, &kNarrowLayout, "JT65", false}, // the same, its trailing blank stripped
    {70, &kNarrowLayout, "JT65", false}, // MAP65 3.1 and later
    {69, &kNarrowLayout, "Q65", true},   // MAP65 3.0 and later, Q65 decodes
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

/** The word between "CQ" and the callsign of a directed CQ: "DX", "NA", "EU", "JA", "123"... */
bool isDirectedWord(std::string_view word) {
    const bool letters =
        word.size() >= 2 && word.size() <= 4 && std::all_of(word.begin(), word.end(), isAsciiUpper);
    return letters || (word.size() == 3 && std::all_of(word.begin(), word.end(), isAsciiDigit));
}

} // namespace

std::optional<Decode> parseRxLine(std::string_view line) {
    const LineForm* form = lineFormOf(line);
    if (form == nullptr) {
        return std::nullopt;
    }
    const Layout& layout = *form->layout;
    const std::string_view message = fieldAt(line, layout.messageColumn, kMessageLength);

    std::size_t callsignColumn;
    const char* kind;
    if (message.substr(0, 2) == "CQ") {
        callsignColumn = 4;
        kind = "CQ";
    } else if (message.substr(0, 3) == "QRZ") {
        callsignColumn = 5;
        kind = "QRZ";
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
    // ("CQ 123": calling on 144.123) is still the station's CQ. Letters alone
    // are never a callsign, and no station's call is three digits alone.
    if (message.starts_with("CQ") && isDirectedWord(callsign)) {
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

    const std::string_view frequency = trimSpaces(fieldAt(line, 1, 8));
    const std::string_view df = trimSpaces(fieldAt(line, 10, 4));
    const std::string_view snr = trimSpaces(fieldAt(line, layout.snrColumn, 3));
    const std::string_view extra = trimSpaces(fieldAt(line, layout.extraColumn, 4));
    if (!isFrequency(frequency) || !isWholeNumber(df) || !isWholeNumber(snr) ||
        !isOneDecimal(extra)) {
        return std::nullopt;
    }

    std::string hertz(frequency);
    // Sent as the own locator is, in capitals: the service may not read "jo61".
    std::string square = toUpperAscii(locator);
    std::erase(hertz, '.');
    hertz += "000";
    return Decode{
        std::string(callsign), std::move(square), std::move(hertz),   std::string(form->mode),
        std::string(snr),      std::string(df),   std::string(extra), kind};
}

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

/** A month by its number or its English three-letter name, in any letter case. */
std::optional<int> monthOf(std::string_view text) {
    static constexpr std::string_view kNames[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    if (text.size() == 3 && !isAsciiDigit(text[0])) {
        const std::string lower = toLowerAscii(text);
        for (int i = 0; i < 12; ++i) {
            if (kNames[i] == lower) {
                return i + 1;
            }
        }
        return std::nullopt;
    }
    std::string_view digits = text;
    if (text.size() > 2 || !skipDigits(digits) || !digits.empty()) {
        return std::nullopt;
    }
    return std::stoi(std::string(text));
}

std::optional<int> numberOf(std::string_view text, std::size_t minDigits, std::size_t maxDigits) {
    std::string_view rest = text;
    if (text.size() < minDigits || text.size() > maxDigits || !skipDigits(rest) || !rest.empty()) {
        return std::nullopt;
    }
    return std::stoi(std::string(text));
}

} // namespace

std::optional<std::chrono::year_month_day> map65HeaderDate(std::string_view line) {
    constexpr std::string_view kHeader = "UTC Date:";
    line = trimSpaces(line);
    if (!line.starts_with(kHeader)) {
        return std::nullopt;
    }
    line.remove_prefix(kHeader.size());
    std::vector<std::string_view> parts;
    while (parts.size() < 3) {
        const std::size_t begin = line.find_first_not_of(" -");
        if (begin == std::string_view::npos) {
            break;
        }
        line.remove_prefix(begin);
        const std::size_t end = std::min(line.find_first_of(" -"), line.size());
        parts.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    if (parts.size() < 3) {
        return std::nullopt;
    }
    // The year first ("2026 Mar 03", "2026-03-03") or last ("03-Mar-2026").
    const bool yearFirst = parts[0].size() == 4;
    const auto year = numberOf(parts[yearFirst ? 0 : 2], 4, 4);
    const auto month = monthOf(parts[1]);
    const auto day = numberOf(parts[yearFirst ? 2 : 0], 1, 2);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    // No 31st of April: the day must be one of its month.
    const std::chrono::year_month_day date = calendarDate(*year, *month, *day);
    if (!date.ok()) {
        return std::nullopt;
    }
    return date;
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

template <typename Number> std::optional<Number> numberIn(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool isDoubtfulDecode(std::string_view line) {
    const LineForm* form = lineFormOf(line);
    if (form == nullptr || form->submodeMark) {
        return false;
    }
    const std::string_view message = fieldAt(line, form->layout->messageColumn, kJt65MessageLength);
    return message.size() == kJt65MessageLength && message.back() == '?';
}

std::optional<DecodeLine> readDecodeLine(std::string_view line) {
    const LineForm* form = lineFormOf(line);
    const std::optional<int> utcSecond = map65LineUtcSecond(line);
    if (form == nullptr || !utcSecond) {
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
    const bool doubtful = isDoubtfulDecode(line);
    if (doubtful) {
        message.remove_suffix(1);
    }
    message = trimSpaces(message);
    if (message.empty()) {
        return std::nullopt;
    }
    std::string hertz(frequency);
    std::erase(hertz, '.');
    DecodeLine decode;
    decode.frequencyHz = *numberIn<std::int64_t>(hertz) * 1000;
    decode.df = *numberIn<int>(df);
    decode.snr = *numberIn<int>(snr);
    // Fortran may write ".4" for 0.4 and "-.4" for -0.4; from_chars reads both.
    decode.dt = *numberIn<double>(dt);
    decode.utcSecond = *utcSecond;
    decode.mode = form->mode;
    decode.submode = form->submodeMark
                         ? std::string(1, line[kSubmodeMarkColumn + 1])
                         : jt65Submode(line.substr(layout.messageColumn - 1 + messageLength));
    decode.message = std::string(message);
    decode.doubtful = doubtful;
    return decode;
}

} // namespace telvaro
