// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/rx_log_tail.h"

#include "core/activity.h"
#include "core/freshness.h"
#include "form/controls.h"
#include "form/timer.h"
#include "monitor/parse_rx_line.h"
#include "platform/errors.h"
#include "platform/shared_read_file.h"
#include "platform/text.h"
#include "support/panes.h"
#include "support/trace.h"

namespace telvaro {

namespace {
std::string cutMark(std::uint64_t length) {
    return " [... line of " + std::to_string(length) + " bytes, cut]";
}
} // namespace

RxLogTail::RxLogTail(Timer& lookTimer, const TextBox& logPath, Pane& rawPane, const Trace& trace,
                     Activity& activity, const Clock& clock, RegisterSpot registerSpot,
                     Failed failed, ScanLimits limits)
    : m_lookTimer(lookTimer), m_logPath(logPath), m_rawPane(rawPane), m_trace(trace),
      m_activity(activity), m_clock(clock), m_registerSpot(std::move(registerSpot)),
      m_failed(std::move(failed)), m_follower(limits) {}

void RxLogTail::tick() {
    m_lookTimer.setEnabled(false);
    try {
        look(m_logPath.text());
    } catch (const FileNotFound&) {
        // Not there yet: MAP65 has not made it, or its share is reconnecting.
        // Said once, then looked for at every tick.
        const ErrorInfo error = currentError();
        const std::string path = m_logPath.text();
        if (m_missing != path) {
            report(error, path);
            m_missing = path;
        }
        m_activity.logMissing(error.description);
        m_lookTimer.setEnabled(true);
        return;
    } catch (...) {
        const ErrorInfo error = currentError();
        m_missing.reset();
        report(error, m_logPath.text());
        m_activity.logUnreadable(error.description);
        m_failed(error.description);
        return;
    }
    m_lookTimer.setEnabled(true);
}

void RxLogTail::report(const ErrorInfo& error, const std::string& path) {
    const std::string what = "Error" + signedNumber(error.number) + "(" + error.description +
                             ") processing MAP65 log - " + path;
    m_trace.write("Timer1: " + what);
    appendPaneLine(m_rawPane, what);
}

void RxLogTail::look(const std::string& path) {
    SharedReadFile file(path);
    if (m_missing) {
        const std::string found = "MAP65 log found - " + path;
        m_trace.write("Timer1: " + found);
        appendPaneLine(m_rawPane, found);
        m_missing.reset();
    }
    const FileStatus status = file.status();
    if (m_resume) {
        // A log replaced by another file could hold the same line at the same
        // place; its identity tells them apart where the system gives one.
        if (!m_follower.place() && m_resume->path == path &&
            (m_resume->identity.empty() || m_resume->identity == status.identity)) {
            m_follower.resumeAt(std::move(m_resume->place));
        }
        m_resume.reset();
    }
    m_lookedAt = path;
    m_identity = status.identity;
    m_lastLogTime = status.modifiedMs;
    // The size is taken once: what MAP65 writes from here on waits for the next look.
    const LogFollower::Look look = m_follower.look(
        file, status.size, m_clock.utcNow(),
        [this](const LogLine& line, const std::optional<DateTime>& heard) { handle(line, heard); });
    if (look.leftAsHistory > 0) {
        m_trace.write("Timer1: " + std::to_string(look.leftAsHistory) + " lines older than " +
                      std::to_string(Freshness::kMinutes) + " minutes left as history - " + path);
    }
    m_activity.logRead(status.size, fromMillisecondsSinceOrigin(status.modifiedMs), look.handled);
}

void RxLogTail::resumeFrom(KeptPlace kept) {
    m_resume = std::move(kept);
}

std::optional<RxLogTail::KeptPlace> RxLogTail::keptPlace() const {
    if (!m_follower.place()) {
        // Not looked yet: an earlier run's place still stands.
        return m_resume;
    }
    return KeptPlace{m_lookedAt, *m_follower.place(), m_identity};
}

void RxLogTail::handle(const LogLine& line, const std::optional<DateTime>& heard) {
    // Control bytes are shown escaped: `cat Trace.txt` must not drive a terminal.
    const std::string mark = line.cut() ? cutMark(line.length) : std::string();
    m_trace.write("Going to process: *" + escapeControlBytes(line.text) + mark + "*");
    const std::string_view shown = trimSpaces(line.text);
    if (shown.size() > kShownLineLimit) {
        appendPaneLine(m_rawPane,
                       escapeControlBytes(shown.substr(0, kShownLineLimit)) + cutMark(line.length));
    } else {
        appendPaneLine(m_rawPane, escapeControlBytes(shown) + mark);
    }
    if (line.cut()) {
        return; // far longer than any decode
    }
    if (auto decode = parseRxLine(line.text)) {
        decode->heard = heard;
        if (m_registerSpot(*decode) == SpotDecision::Suppressed) {
            appendToLastLine(m_rawPane, " (T<15)");
        }
    }
}

} // namespace telvaro
