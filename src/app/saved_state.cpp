// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/saved_state.h"

#include "base/text.h"
#include "base/time_texts.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace telvaro {

namespace {

// Turns a SavedState into lines of text and back, and refuses the whole text at the first thing it
// cannot accept. formatState writes a version line, the items and a closing "end"; parseState
// splits the text into lines, checks the first and the last, then chooses by each line's first
// word, with firstWord cutting off one field after another. Writer and reader must agree on the
// order of fields, the escapes and the "-" for absent values, so a change on one side needs its
// match on the other. sameAs compares two states directly, leaving out the time of writing.
constexpr std::string_view kHeading = "Telvaro state ";

// Keeps a text on one line of the file: an LF would end the line early, and parseState refuses a
// bare CR. The backslash is doubled so that a backslash followed by "n" in a path comes back as
// those two characters and not as an LF.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escaped in one pass. Gives nothing when a backslash ends the text or stands before
// anything but a backslash, "n" or "r", since escaped writes neither.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Moves on to the character after the backslash, and the loop's own step then passes it.
        // Without the test a backslash at the end would lead to a read past the text.
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Reads a number that must fill the whole text. from_chars takes no leading blank or "+", and
// reports a value too large for Number: "0" gives 0, while an empty text, "007" and "12x" give
// nothing. An unsigned Number refuses a minus sign too.
template <typename Number> std::optional<Number> number(std::string_view text) {
    Number value{};
    const char* const end = text.data() + text.size();
    if (text.empty() || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

/** Splits off the first word of text, up to a blank. */
std::string_view firstWord(std::string_view& text) {
    // Without a blank the word is the whole text and text becomes empty, so further calls give
    // empty words. Only one blank is dropped: a second one in a row makes the next word empty, and
    // the leading blanks of a log line survive.
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return word;
}

StateReading problem(std::string what) {
    return {std::nullopt, std::move(what)};
}

// The lone "-" cannot be mistaken for a negative number, which has a digit after its sign.
template <typename T> std::string orDash(const std::optional<T>& value) {
    return value ? std::to_string(*value) : std::string("-");
}

using ReportState = Stations::ReportState;

/** The words a heard station's report state is written with. */
constexpr std::pair<ReportState, std::string_view> kReportWords[] = {
    {ReportState::Waiting, "waiting"},
    {ReportState::Sent, "sent"},
    {ReportState::Failed, "failed"},
    {ReportState::Dropped, "dropped"},
    {ReportState::Suppressed, "suppressed"},
    {ReportState::Earlier, "earlier"},
    {ReportState::Own, "own"},
};

// A state without a row in kReportWords gives an empty word, which reportStateNamed does not find,
// so parseState would refuse the whole file. A new ReportState therefore needs its row there.
std::string_view reportWord(ReportState state) {
    for (const auto& [known, word] : kReportWords) {
        if (known == state) {
            return word;
        }
    }
    return {};
}

// The match is exact, capitals included; heardStation refuses the line when there is none.
std::optional<ReportState> reportStateNamed(std::string_view word) {
    for (const auto& [state, known] : kReportWords) {
        if (known == word) {
            return state;
        }
    }
    return std::nullopt;
}

// Writes the fields in the order heardStation reads them. They are parted by single blanks and not
// escaped, so none may be empty or hold a blank; an absent one becomes "-".
void appendHeard(std::string& text, const Stations::Station& h) {
    text += "heard ";
    text += h.callsign;
    text += ' ';
    text += h.locator.empty() ? std::string("-") : h.locator;
    text += ' ';
    text += std::to_string(h.frequencyHz);
    text += ' ';
    std::string modes;
    // JT65 and Q65 become "JT65,Q65", which firstWord reads back as one word.
    for (const std::string& mode : h.modes) {
        modes += (modes.empty() ? "" : ",") + mode;
    }
    text += modes.empty() ? std::string("-") : modes;
    text += ' ' + orDash(h.lastSnr) + ' ' + orDash(h.bestSnr) + ' ' + std::to_string(h.decodes);
    text += ' ' + isoUtcMillis(h.firstHeard) + ' ' + isoUtcMillis(h.lastHeard) + ' ';
    text += reportWord(h.report);
    text += ' ';
    text += h.sentAt ? isoUtcMillis(*h.sentAt) : std::string("-");
    text += ' ' + std::to_string(h.reportsSent) + '\n';
}

/** What the file keeps of a heard station: all but what is worked out of it again. */
bool sameHeard(const Stations::Station& a, const Stations::Station& b) {
    // A field added to appendHeard belongs here as well, or sameAs would miss a change in that
    // field alone.
    return a.callsign == b.callsign && a.locator == b.locator && a.frequencyHz == b.frequencyHz &&
           a.modes == b.modes && a.lastSnr == b.lastSnr && a.bestSnr == b.bestSnr &&
           a.decodes == b.decodes && a.firstHeard == b.firstHeard && a.lastHeard == b.lastHeard &&
           a.report == b.report && a.sentAt == b.sentAt && a.reportsSent == b.reportsSent;
}

/** What the file keeps of a waiting report: its datagram and when its decode was heard. */
bool sameReport(const SpotQueue::Report& a, const SpotQueue::Report& b) {
    return a.report == b.report && a.heard == b.heard;
}

/** A word of letters, digits and "/", or "-" for none. */
bool plainWord(std::string_view word) {
    // "-" passes, so a caller that needs a real word must rule it out itself, as heardStation does
    // for the callsign and each mode.
    return word == "-" || (!word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
               return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      c == '/';
           }));
}

/**
 * A heard station's line after its key, or nothing when any field is not
 * what the program writes: a damaged or doctored file must not put
 * nonsense in the table. Whether the callsign and the locator are real
 * ones the stations' own rules decide when the state is restored.
 */
std::optional<Stations::Station> heardStation(std::string_view rest) {
    Stations::Station h;
    // Each firstWord call moves rest on by one field, so these statements must stay in the order
    // appendHeard writes.
    const std::string_view callsign = firstWord(rest);
    const std::string_view locator = firstWord(rest);
    const auto frequency = number<std::int64_t>(firstWord(rest));
    const std::string_view modes = firstWord(rest);
    const std::string_view lastSnr = firstWord(rest);
    const std::string_view bestSnr = firstWord(rest);
    const auto decodes = number<std::uint64_t>(firstWord(rest));
    const auto first = readIsoUtcMillis(firstWord(rest));
    const auto last = readIsoUtcMillis(firstWord(rest));
    const std::optional<ReportState> report = reportStateNamed(firstWord(rest));
    const std::string_view sentAt = firstWord(rest);
    // Takes all that is left instead of one word, so that anything after the last field makes the
    // number fail.
    const auto reportsSent = number<std::uint64_t>(rest);
    // Frequencies up to 100 GHz, SNRs as MAP65 prints them (two digits),
    // counts no night reaches.
    constexpr std::int64_t kHighestHz = 100'000'000'000;
    constexpr std::uint64_t kMostCount = 1'000'000'000;
    // Each optional is tested before its value is used, so the order within the condition matters.
    // The first and last times may be equal, as for a station heard once.
    if (!plainWord(callsign) || callsign == "-" || !plainWord(locator) || !frequency ||
        *frequency < 0 || *frequency > kHighestHz || modes.empty() || !decodes ||
        *decodes > kMostCount || !first || !last || *first > *last || !reportsSent ||
        *reportsSent > kMostCount || !report) {
        return std::nullopt;
    }
    h.callsign = std::string(callsign);
    h.locator = locator == "-" ? std::string() : std::string(locator);
    h.frequencyHz = *frequency;
    if (modes != "-") {
        // Ends at the name with no comma after it: "JT65,Q65" gives JT65, then Q65. A trailing
        // comma, as in "JT65,", leaves an empty name, which plainWord refuses.
        for (std::string_view list = modes;;) {
            const std::size_t comma = list.find(',');
            const std::string_view mode = list.substr(0, comma);
            if (!plainWord(mode) || mode == "-") {
                return std::nullopt;
            }
            h.modes.emplace_back(mode);
            if (comma == std::string_view::npos) {
                break;
            }
            list.remove_prefix(comma + 1);
        }
    }
    // The last and the best SNR are either both known or both absent.
    if ((lastSnr == "-") != (bestSnr == "-")) {
        return std::nullopt;
    }
    if (lastSnr != "-") {
        h.lastSnr = number<int>(lastSnr);
        h.bestSnr = number<int>(bestSnr);
        // The best SNR may not lie below the last: -23 with a best of -21 passes, -21 with a best
        // of -23 does not. A word that is no number is caught by the first two tests, before the
        // values are used.
        if (!h.lastSnr || !h.bestSnr || *h.lastSnr < -99 || *h.lastSnr > 99 ||
            *h.bestSnr < *h.lastSnr || *h.bestSnr > 99) {
            return std::nullopt;
        }
    }
    // The limit of kMostCount was checked above, so the count fits even a 32-bit size_t.
    h.decodes = static_cast<std::size_t>(*decodes);
    h.firstHeard = *first;
    h.lastHeard = *last;
    h.report = *report;
    if (sentAt != "-") {
        h.sentAt = readIsoUtcMillis(sentAt);
        // A time that cannot be read refuses the line; it is not taken for a report never sent.
        if (!h.sentAt) {
            return std::nullopt;
        }
    }
    h.reportsSent = static_cast<std::size_t>(*reportsSent);
    return h;
}

} // namespace

bool SavedState::sameAs(const SavedState& other) const {
    // std::equal with both ends given compares the lengths too, so one more station or report at
    // the end counts as a difference.
    return place == other.place && stations == other.stations &&
           std::equal(heard.begin(), heard.end(), other.heard.begin(), other.heard.end(),
                      sameHeard) &&
           std::equal(reports.begin(), reports.end(), other.reports.begin(), other.reports.end(),
                      sameReport) &&
           window == other.window;
}

std::string formatState(const SavedState& state) {
    std::string text;
    // About what a report line takes, so that a large state grows the text once.
    text.reserve(256 + state.stations.size() * 48 + state.heard.size() * 136 +
                 state.reports.size() * 112);
    text += kHeading;
    // The current version is written even for a state that was read from a version 1 file.
    text += std::to_string(SavedState::kVersion);
    text += "\nwritten ";
    text += isoUtcMillis(state.written);
    text += "\n";
    // Without a place all three of its lines are left out together, since parseState refuses some
    // of them without the others.
    if (state.place) {
        const KeptPlace& kept = *state.place;
        text += "log " + escaped(kept.path) + "\n";
        // The identity stands last because the reader takes the rest of the line for it, blanks
        // included.
        text += "place " + std::to_string(kept.place.begin()) + " " +
                std::to_string(kept.place.length()) + " " +
                (kept.identity.empty() ? std::string("-") : escaped(kept.identity)) + "\n";
        text += "line " + escaped(kept.place.kept()) + "\n";
    }
    if (state.window) {
        const SavedState::Window& w = *state.window;
        // A raw pane of 0 is left out, and parseState reads the missing number as 0 again.
        text += "window " + std::to_string(w.x) + " " + std::to_string(w.y) + " " +
                std::to_string(w.width) + " " + std::to_string(w.height) +
                (w.rawPane > 0 ? " " + std::to_string(w.rawPane) : std::string()) + "\n";
        // Must follow the window line: parseState takes a zoom only once it has a window to put it
        // in.
        text += "zoom " + std::to_string(w.paneZoom) + "\n";
    }
    for (const SpotRegister::Entry& station : state.stations) {
        text += "station ";
        text += station.callsign;
        text += ' ';
        text += isoUtcMillis(station.lastReported);
        text += '\n';
    }
    for (const Stations::Station& heard : state.heard) {
        appendHeard(text, heard);
    }
    for (const SpotQueue::Report& report : state.reports) {
        text += "report ";
        text += isoUtcMillis(report.heard);
        text += ' ';
        text += escaped(report.report);
        text += '\n';
    }
    text += "end\n";
    return text;
}

// The lines are views into text, while everything the state keeps is copied out of it. Problems
// count lines from 1, the version line being the first.
StateReading parseState(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        // Every line must finish with an LF, "end" included, so a text cut within a line is caught
        // here; one cut between two lines is caught by the test for "end".
        if (lf == std::string_view::npos) {
            return problem("the file is cut short");
        }
        lines.push_back(text.substr(0, lf));
        // Texts carry theirs escaped: a bare CR is an editor's or a transfer's.
        if (lines.back().find('\r') != std::string_view::npos) {
            return problem("a CR in line " + std::to_string(lines.size()));
        }
        text.remove_prefix(lf + 1);
    }
    if (lines.empty()) {
        return problem("the file is empty");
    }
    if (lines.front().substr(0, kHeading.size()) != kHeading) {
        return problem("not a state file of Telvaro");
    }
    // kHeading ends in a blank, so what remains of the line must be the version and nothing else.
    const auto version = number<int>(lines.front().substr(kHeading.size()));
    if (!version) {
        return problem("not a state file of Telvaro");
    }
    if (*version > SavedState::kVersion) {
        return problem("written by a newer Telvaro (state version " + std::to_string(*version) +
                       ")");
    }
    // Older versions that can still be read must be named here: should kVersion become 3, a file
    // of version 2 would be refused until it is added. Zero and negative numbers end here as well.
    if (*version != SavedState::kVersion && *version != 1) {
        return problem("unknown state version " + std::to_string(*version));
    }
    // Also refuses a file that holds nothing but its version line.
    if (lines.back() != "end") {
        return problem("the file is cut short");
    }

    SavedState state;
    bool written = false;
    // The path, the place and the line's text are gathered separately, so their lines may come in
    // any order; they are joined after the loop.
    std::optional<std::string> logPath;
    struct PlaceLine {
        std::uint64_t begin;
        std::uint64_t length;
        std::string identity;
    };
    std::optional<PlaceLine> placeLine;
    bool zoomLine = false;
    std::optional<std::string> lineText;
    // Leaves out the version line and "end", which are checked above.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string_view rest = lines[i];
        const std::string_view key = firstWord(rest);
        const std::string where = " in line " + std::to_string(i + 1);
        if (key == "written" && !written) {
            const auto t = readIsoUtcMillis(rest);
            if (!t) {
                return problem("a bad time" + where);
            }
            state.written = *t;
            written = true;
        } else if (key == "log" && !logPath) {
            logPath = unescaped(rest);
            if (!logPath || logPath->empty()) {
                return problem("a bad log path" + where);
            }
        } else if (key == "place" && !placeLine) {
            // The bound on begin keeps begin + length within 64 bits without computing a sum that
            // could wrap: 8123 and 77 end at 8200. The identity may not be missing; "-" stands for
            // none.
            const auto begin = number<std::uint64_t>(firstWord(rest));
            const auto length = number<std::uint64_t>(firstWord(rest));
            auto identity = unescaped(rest);
            // Length 0 is the start of a log that held no line yet.
            if (!begin || !length || (*length == 0 && *begin != 0) ||
                *begin > UINT64_MAX - *length || !identity || identity->empty()) {
                return problem("a bad place" + where);
            }
            placeLine =
                PlaceLine{*begin, *length, *identity == "-" ? std::string() : std::move(*identity)};
        } else if (key == "line" && !lineText) {
            // An empty text is accepted, unlike an empty path: it belongs to a place of length 0.
            lineText = unescaped(rest);
            if (!lineText) {
                return problem("a bad line text" + where);
            }
        } else if (key == "window" && !state.window) {
            // x and y may be negative, the width and the height must be above 0. A fifth number is
            // optional, and as it takes the whole rest, a sixth makes it fail.
            const auto x = number<int>(firstWord(rest));
            const auto y = number<int>(firstWord(rest));
            const auto width = number<int>(firstWord(rest));
            const auto height = number<int>(firstWord(rest));
            const auto rawPane = rest.empty() ? std::optional<int>(0) : number<int>(rest);
            if (!x || !y || !width || !height || *width <= 0 || *height <= 0 || !rawPane ||
                *rawPane < 0) {
                return problem("a bad window place" + where);
            }
            // The 0 is the pane zoom, which stands unless a zoom line follows.
            state.window = SavedState::Window{*x, *y, *width, *height, 0, *rawPane};
        } else if (key == "zoom" && state.window && !zoomLine) {
            // No font is a hundred points off the one drawn.
            const auto zoom = number<int>(rest);
            if (!zoom || *zoom < -100 || *zoom > 100) {
                return problem("a bad zoom" + where);
            }
            state.window->paneZoom = *zoom;
            zoomLine = true;
        } else if (key == "station") {
            const std::string_view callsign = firstWord(rest);
            const auto t = readIsoUtcMillis(rest);
            // The size is tested before the entry is added: number 32768 is still taken, and one
            // more refuses the file.
            if (callsign.empty() || !t || state.stations.size() == SavedState::kMostEntries) {
                return problem("a bad station" + where);
            }
            state.stations.push_back({std::string(callsign), *t});
        } else if (key == "heard" && *version >= 2) {
            auto heard = heardStation(rest);
            if (!heard || state.heard.size() == SavedState::kMostEntries) {
                return problem("a bad heard station" + where);
            }
            state.heard.push_back(std::move(*heard));
        } else if (key == "report") {
            // The time must be taken off first, because unescaped then reads all that remains as
            // the datagram.
            const auto t = readIsoUtcMillis(firstWord(rest));
            auto report = unescaped(rest);
            if (!t || !report || report->empty() ||
                state.reports.size() == SavedState::kMostEntries) {
                return problem("a bad report" + where);
            }
            state.reports.push_back({std::move(*report), {}, *t});
        } else {
            // Also reached by an empty line, a second line of an item that may come once, a zoom
            // ahead of its window, and a heard line in a version 1 file.
            return problem("an unknown or repeated line" + where);
        }
    }
    if (!written) {
        return problem("no time of writing");
    }
    // Comparing the place with each of the other two is enough to require all three or none.
    if (placeLine.has_value() != lineText.has_value() ||
        placeLine.has_value() != logPath.has_value()) {
        return problem("a place without its line or log");
    }
    if (placeLine) {
        // The text may be shorter than the stored length but not longer: with a length of 77, a
        // text of 78 bytes is refused.
        if (lineText->size() > placeLine->length) {
            return problem("a line longer than its place");
        }
        state.place = KeptPlace{std::move(*logPath),
                                LogPlace(std::move(*lineText), placeLine->begin, placeLine->length),
                                std::move(placeLine->identity)};
    }
    return {std::move(state), {}};
}

} // namespace telvaro
