// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "monitor/parse_rx_line.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telvaro::test {

/** What the receive-log reader keeps between looks, as the reference keeps it. */
struct ReferenceState {
    /** Whether a look has taken a place in the log yet. */
    bool looked = false;
    /** The whole line the place is after (empty: the start of the log), and where it ends. */
    std::string marker;
    std::size_t markerEnd = 0;
    /** The line the reader's place keeps: its first bytes, as the log has them. */
    std::string keptLine;
};

/** What one look does: the lines handled, whole and untrimmed, newest first, and those left. */
struct ReferenceLook {
    std::vector<std::string> handled;
    /** When MAP65 wrote each handled line, by the UTC clock; nothing when it gives no time. */
    std::vector<std::optional<UtcTime>> heard;
    std::size_t leftAsHistory = 0;
};

/** The text without its leading and trailing spaces. */
inline std::string referenceTrim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

/**
 * The receive-log reader's rules for one look at the UTC time utcNow,
 * written for clarity rather than speed: the reader under test must agree
 * with it on every log.
 */
inline ReferenceLook referenceLook(std::string_view log, ReferenceState& state,
                                   std::size_t lineLimit, UtcTime utcNow) {
    auto isBreak = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    auto kept = [lineLimit](const std::string& line) { return line.substr(0, lineLimit); };
    constexpr long long kDay = 24 * 3600;
    constexpr long long kFresh = 5 * 60;
    const long long nowSecond =
        std::chrono::floor<std::chrono::seconds>(utcNow).time_since_epoch().count();
    // Written by MAP65 more than 5 minutes before now, or more than 5 minutes
    // after: on the date of the nearest date line above it, or, without one,
    // at the time of day's moment nearest now.
    // The second (since 1970) MAP65 wrote a line: on the date of the nearest
    // date line above it, or, without one, at the time of day's moment nearest now.
    auto written = [lineLimit,
                    nowSecond](const std::string& line,
                               const telvaro::LogDates& dates) -> std::optional<long long> {
        const auto second =
            line.size() > lineLimit ? std::nullopt : telvaro::map65LineUtcSecond(line);
        if (!second) {
            return std::nullopt;
        }
        // Of a date line's several dates, the one nearest now.
        std::optional<long long> nearest;
        for (const std::chrono::year_month_day& date : dates) {
            const long long at =
                std::chrono::sys_days{date}.time_since_epoch().count() * kDay + *second;
            if (!nearest || std::llabs(at - nowSecond) < std::llabs(*nearest - nowSecond)) {
                nearest = at;
            }
        }
        if (nearest) {
            return nearest;
        }
        const long long behind = ((nowSecond - *second) % kDay + kDay) % kDay;
        return behind <= kDay / 2 ? nowSecond - behind : nowSecond + (kDay - behind);
    };
    // Written more than 5 minutes before now, or more than 5 minutes after.
    auto old = [&written, nowSecond](const std::string& line, const telvaro::LogDates& dates) {
        const auto at = written(line, dates);
        return at && (nowSecond - *at > kFresh || *at - nowSecond > kFresh);
    };

    // Every complete line, oldest first, with the position just after it. The
    // bytes after the last line break are a line still being written.
    struct Line {
        std::string text;
        std::size_t end;
        /** The dates of the nearest date line above it. */
        telvaro::LogDates dates;
    };
    std::vector<Line> lines;
    std::string current;
    telvaro::LogDates dates;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (!isBreak(log[i])) {
            current += log[i];
        } else if (!current.empty()) {
            lines.push_back({current, i, dates});
            if (auto header =
                    current.size() > lineLimit ? std::nullopt : telvaro::map65DateLine(current)) {
                dates = std::move(*header);
            }
            current.clear();
        }
    }

    if (!state.looked) {
        state.looked = true;
        state.marker = lines.empty() ? std::string() : lines.back().text;
        state.markerEnd = lines.empty() ? 0 : lines.back().end;
        state.keptLine = kept(state.marker);
        return {};
    }

    // The log holds the place when the marker's length of bytes ending where
    // the marker ended lies between line breaks (or the log's start) and
    // begins with the marker's kept bytes.
    bool inPlace = state.marker.empty();
    if (!inPlace && state.markerEnd < log.size() && isBreak(log[state.markerEnd])) {
        const std::size_t begin = state.markerEnd - state.marker.size();
        inPlace = (begin == 0 || isBreak(log[begin - 1])) &&
                  kept(std::string(log.substr(begin, state.marker.size()))) == kept(state.marker);
    }

    // The lines after the place (all of a log without it), newest first:
    // from the first old one down they are history.
    ReferenceLook look;
    std::size_t newestEnd = 0;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (inPlace && line->end <= state.markerEnd) {
            break;
        }
        if (old(line->text, line->dates)) {
            for (auto older = line; older != lines.rend(); ++older) {
                if (inPlace && older->end <= state.markerEnd) {
                    break;
                }
                ++look.leftAsHistory;
            }
            if (look.handled.empty()) {
                state.marker = line->text;
                state.markerEnd = line->end;
                state.keptLine = kept(line->text);
            }
            break;
        }
        if (look.handled.empty()) {
            newestEnd = line->end;
        }
        look.handled.push_back(line->text);
        const auto at = written(line->text, line->dates);
        look.heard.push_back(at ? std::optional(UtcTime{std::chrono::seconds{*at}}) : std::nullopt);
    }
    if (!look.handled.empty()) {
        state.marker = look.handled.front();
        state.markerEnd = newestEnd;
        state.keptLine = kept(look.handled.front());
    }
    return look;
}

/** The mark behind a line shown or traced cut. */
inline std::string referenceCutMark(std::size_t length) {
    return " [... line of " + std::to_string(length) + " bytes, cut]";
}

/** Control bytes (below 32, and 127) as "\\x" and two lower-case hexadecimal digits. */
inline std::string referenceEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

/** How the trace shows a handled line between the asterisks of "Going to process: *...*". */
inline std::string referenceTraced(const std::string& line, std::size_t lineLimit) {
    return line.size() > lineLimit
               ? referenceEscaped(line.substr(0, lineLimit)) + referenceCutMark(line.size())
               : referenceEscaped(line);
}

/** How the raw pane shows a handled line: trimmed, and cut to shownLimit bytes. */
inline std::string referenceShown(const std::string& line, std::size_t lineLimit,
                                  std::size_t shownLimit) {
    const std::string trimmed = referenceTrim(line.substr(0, lineLimit));
    return line.size() > lineLimit || trimmed.size() > shownLimit
               ? referenceEscaped(trimmed.substr(0, shownLimit)) + referenceCutMark(line.size())
               : referenceEscaped(trimmed);
}

} // namespace telvaro::test
