// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/rx_log_tail.h"

#include "base/text.h"
#include "core/freshness.h"
#include "monitor/parse_rx_line.h"
#include "platform/errors.h"
#include "platform/shared_read_file.h"
#include "ports/line_sink.h"
#include "ports/schedule.h"
#include "status/activity.h"
#include "support/trace.h"

#include <string>
#include <utility>
#include <vector>

namespace telvaro {

namespace {
std::string cutMark(std::uint64_t length) {
    return " [... line of " + std::to_string(length) + " bytes, cut]";
}

/** What the raw pane adds behind a decode that was not reported. */
std::string_view markOf(SpotDecision decision) {
    switch (decision) {
    case SpotDecision::Reported:
        return {};
    case SpotDecision::Suppressed:
        return " (T<15)";
    case SpotDecision::OwnStation:
        return " (own station)";
    case SpotDecision::Doubtful:
        return " (doubtful)";
    case SpotDecision::RegisterFull:
        return " (register full)";
    }
    return {};
}
} // namespace

/** One look, shared by the caller's thread and the background. */
struct RxLogTail::Look {
    // What the look starts from: the background touches nothing else.
    std::string path;
    LogFollower follower;
    std::optional<KeptPlace> resume;
    UtcTime utcNow;
    OpenFile open;

    // What it found.
    struct Line {
        std::string text;
        std::uint64_t begin = 0;
        std::uint64_t length = 0;
        std::optional<UtcTime> heard;
    };
    std::vector<Line> lines;
    FileStatus status;
    LogFollower::Look counts;
    std::optional<ErrorInfo> error;
    /** The error is that the log does not exist. */
    bool missing = false;
};

RxLogTail::RxLogTail(Schedule& lookSchedule, LogPath logPath, LineSink& rawPane,
                     const Context& context, ScanLimits limits, Background& background,
                     OpenFile openLog)
    : m_lookSchedule(lookSchedule), m_logPath(std::move(logPath)), m_rawPane(rawPane),
      m_trace(context.trace), m_activity(context.activity), m_clock(context.clock),
      m_follower(limits), m_background(background), m_openLog(std::move(openLog)) {}

RxLogTail::~RxLogTail() = default;

void RxLogTail::tick() {
    if (m_looking) {
        // Held up by the file system: another look would only wait behind it.
        if (!m_holdUpSaid) {
            const std::string what = "MAP65 log not answering - " + m_looking->path;
            m_trace.write("Timer1: " + what);
            m_rawPane.appendLine(what);
            m_holdUpSaid = true;
        }
        return;
    }
    auto look = std::make_shared<Look>();
    look->path = m_logPath();
    look->follower = m_follower;
    look->resume = m_resume;
    look->utcNow = m_clock.utcNow();
    look->open = m_openLog;
    m_looking = look;
    m_activity.lookStarted();
    m_background.run([look] { read(*look); },
                     [look, self = std::weak_ptr<RxLogTail*>(m_self)] {
                         if (const auto reader = self.lock()) {
                             (*reader)->finish(*look);
                         }
                     });
}

void RxLogTail::read(Look& look) {
    try {
        const std::unique_ptr<ReadableFile> file = look.open(look.path);
        look.status = file->status();
        if (look.resume) {
            // A log replaced by another file could hold the same line at the
            // same place; its identity tells them apart where the system gives one.
            if (!look.follower.place() && look.resume->path == look.path &&
                (look.resume->identity.empty() || look.resume->identity == look.status.identity)) {
                look.follower.resumeAt(std::move(look.resume->place));
            }
        }
        // The size is taken once: what MAP65 writes from here on waits for the next look.
        look.counts = look.follower.look(
            *file, look.status.size, look.utcNow,
            [&look](const LogLine& line, const std::optional<UtcTime>& heard) {
                look.lines.push_back({std::string(line.text), line.begin, line.length, heard});
            });
    } catch (const FileNotFound&) {
        look.error = currentError();
        look.missing = true;
    } catch (...) {
        look.error = currentError();
    }
}

void RxLogTail::finish(Look& look) {
    m_looking.reset();
    if (m_holdUpSaid) {
        const std::string what = "MAP65 log answering again - " + look.path;
        m_trace.write("Timer1: " + what);
        m_rawPane.appendLine(what);
        m_holdUpSaid = false;
    }
    if (!m_lookSchedule.enabled()) {
        // Monitoring stopped while the look was held up. Its lines are not
        // lost: the place has not moved, and the next start takes them up.
        m_activity.lookSetAside();
        looked();
        return;
    }
    // The next look comes a whole interval after this one came back, however
    // long the file system took.
    m_lookSchedule.setEnabled(true);
    const std::string& path = look.path;
    if (look.missing) {
        // Not there yet: MAP65 has not made it, or its share is reconnecting.
        // Said once, then looked for at every tick.
        if (m_missing != path) {
            writeErrorLines(*look.error, path);
            m_missing = path;
        }
        m_activity.logMissing(look.error->description);
        looked();
        return;
    }
    if (look.error) {
        fail(*look.error, path);
        looked();
        return;
    }
    if (m_missing) {
        const std::string found = "MAP65 log found - " + path;
        m_trace.write("Timer1: " + found);
        m_rawPane.appendLine(found);
        m_missing.reset();
    }
    m_resume.reset();
    if (look.counts.replaced) {
        logReplaced();
    }
    try {
        for (const Look::Line& line : look.lines) {
            handle({line.text, line.begin, line.length}, line.heard);
        }
    } catch (...) {
        // The place stays where it was.
        fail(currentError(), path);
        looked();
        return;
    }
    m_follower = std::move(look.follower);
    m_lookedAt = path;
    m_identity = look.status.identity;
    for (const std::string& dateLine : look.counts.unreadableDates) {
        m_trace.write("Timer1: Date line not read, its decodes dated by the day nearest now: *" +
                      dateLine + "*");
    }
    if (look.counts.leftAsHistory > 0) {
        m_trace.write("Timer1: " + std::to_string(look.counts.leftAsHistory) +
                      " lines older than " + std::to_string(Freshness::kLimit.count()) +
                      " minutes left as history - " + path);
    }
    m_activity.logRead(look.status.size, look.status.modified, look.counts.handled);
    looked();
}

void RxLogTail::fail(const ErrorInfo& error, const std::string& path) {
    m_lookSchedule.setEnabled(false);
    m_missing.reset();
    writeErrorLines(error, path);
    m_activity.logUnreadable(error.description);
    failed(error.description);
}

void RxLogTail::writeErrorLines(const ErrorInfo& error, const std::string& path) {
    const std::string what = "Error" + numberWithSignOrBlank(error.number) + "(" +
                             error.description + ") processing MAP65 log - " + path;
    m_trace.write("Timer1: " + what);
    m_rawPane.appendLine(what);
}

void RxLogTail::resumeFrom(KeptPlace kept) {
    m_resume = std::move(kept);
}

std::optional<KeptPlace> RxLogTail::keptPlace() const {
    if (!m_follower.place()) {
        // Not looked yet: an earlier run's place still stands.
        return m_resume;
    }
    return KeptPlace{m_lookedAt, *m_follower.place(), m_identity};
}

void RxLogTail::handle(const LogLine& line, const std::optional<UtcTime>& heard) {
    // Control bytes are shown escaped, as the trace writes them.
    const std::string mark = line.textTruncated() ? cutMark(line.length) : std::string();
    m_trace.write("Going to process: *" + std::string(line.text) + mark + "*");
    const std::string_view shown = trimSpaces(line.text);
    if (shown.size() > kShownLineLimit) {
        m_rawPane.appendLine(escapeControlBytes(shown.substr(0, kShownLineLimit)) +
                             cutMark(line.length));
    } else {
        m_rawPane.appendLine(escapeControlBytes(shown) + mark);
    }
    if (line.textTruncated()) {
        return; // far longer than any decode
    }
    auto decode = parseRxLine(line.text);
    if (!decode) {
        return;
    }
    decode->heard = heard;
    decodeTaken(*decode);
    if (decode->call && m_judgeCall) {
        if (const std::string_view mark = markOf(m_judgeCall(*decode)); !mark.empty()) {
            m_rawPane.appendToLastLine(std::string(mark));
        }
    }
}

} // namespace telvaro
