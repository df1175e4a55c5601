// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/log_follower.h"

#include "monitor/parse_rx_line.h"
#include "platform/text.h"

namespace telvaro {

namespace {
// No line MAP65 writes comes near this: a stretch without a line break this
// long is damage (a file of some other kind, or a writer gone wrong), and while the log
// holds the reader's place it is taken as read, so a look costs only what
// was written since.
constexpr std::uint64_t kLongUnfinished = 1 << 20;

constexpr int kSecondsADay = 24 * 60 * 60;
constexpr int kOldAfterSeconds = 15 * 60;
// MAP65's clock and ours may differ a little.
constexpr int kAheadAllowedSeconds = 5 * 60;

/** Whether MAP65 wrote the line more than 15 minutes before now, counted across midnight. */
bool writtenLongAgo(const LogLine& line, const DateTime& utcNow) {
    const auto written = line.cut() ? std::nullopt : map65LineUtcSecond(line.text);
    if (!written) {
        return false;
    }
    const int now = (utcNow.hour * 60 + utcNow.minute) * 60 + utcNow.second;
    const int behind = ((now - *written) % kSecondsADay + kSecondsADay) % kSecondsADay;
    return behind > kOldAfterSeconds && behind < kSecondsADay - kAheadAllowedSeconds;
}

std::size_t countLines(BackwardLineScanner& scanner) {
    std::size_t count = 0;
    LogLine line;
    while (scanner.previousLine(line)) {
        ++count;
    }
    return count;
}
} // namespace

LogFollower::Look LogFollower::look(ByteSource& log, std::uint64_t size, const DateTime& utcNow,
                                    const Handle& handle) {
    if (!m_place) {
        takePlace(log, size);
        return {};
    }
    const bool inPlace = m_place->heldBy(log, size);
    if (!inPlace) {
        m_unfinished.reset(); // it belonged to the file that held the place
    }
    BackwardLineScanner scanner(log, size, inPlace ? m_place->end() : 0, m_limits,
                                inPlace ? m_unfinished : std::nullopt);
    Look look;
    std::optional<LogPlace> newest;
    std::string newestText;
    LogLine line;
    while (scanner.previousLine(line)) {
        if (!inPlace && writtenLongAgo(line, utcNow)) {
            // Nothing new at all: the place goes to the log's end, as at a first look.
            if (!newest) {
                newest.emplace(line);
                newestText = line.text;
            }
            look.leftAsHistory = 1 + countLines(scanner);
            break;
        }
        handle(line);
        if (!newest) {
            newest.emplace(line);
            newestText = trimSpaces(line.text);
        }
        ++look.handled;
    }
    if (newest) {
        m_place = std::move(newest);
        m_lastLine = std::move(newestText);
    }
    rememberUnfinished(scanner, size);
    return look;
}

void LogFollower::takePlace(ByteSource& log, std::uint64_t size) {
    // A look torn before it met a line takes no place, and the next look is
    // a first look again.
    BackwardLineScanner scanner(log, size, 0, m_limits);
    LogLine line;
    if (scanner.previousLine(line)) {
        m_place.emplace(line);
        m_lastLine = line.text;
    } else if (!scanner.torn()) {
        m_place.emplace();
        m_lastLine.clear();
    }
    rememberUnfinished(scanner, size);
}

void LogFollower::rememberUnfinished(const BackwardLineScanner& scanner, std::uint64_t size) {
    if (!scanner.torn() && size - scanner.unfinishedFrom() >= kLongUnfinished) {
        m_unfinished = ByteRange{scanner.unfinishedFrom(), size};
    } else {
        m_unfinished.reset();
    }
}

} // namespace telvaro
