// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/log_follower.h"

#include "platform/text.h"

namespace telvaro {

namespace {
// No line MAP65 writes comes near this: a stretch without a line break this
// long is damage (a crash can leave a run of NUL bytes), and while the log
// holds the reader's place it is taken as read, so a look costs only what
// was written since.
constexpr std::uint64_t kLongUnfinished = 1 << 20;
} // namespace

LogFollower::Look LogFollower::look(ByteSource& log, std::uint64_t size, const Handle& handle) {
    if (!m_place) {
        takePlace(log, size);
        return {};
    }
    const bool inPlace = m_place->heldBy(log, size);
    BackwardLineScanner scanner(log, size, inPlace ? m_place->end() : 0, m_limits,
                                inPlace ? m_unfinished : std::nullopt);
    Look look;
    std::optional<LogPlace> newest;
    std::string newestText;
    LogLine line;
    while (scanner.previousLine(line)) {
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
