// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "core/decode.h"
#include "monitor/backward_line_scanner.h"
#include "monitor/log_follower.h"
#include "platform/shared_read_file.h"
#include "ports/background.h"
#include "ports/clock.h"
#include "support/context.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace telvaro {

class Activity;
class Clock;
class LineSink;
class Schedule;
class Trace;
struct ErrorInfo;

/**
 * Takes up the lines appended to MAP65's receive log since the last look,
 * newest first, on every tick of its look schedule (which lines those are, LogFollower
 * decides). Each line taken up is traced, shown in the raw pane and parsed;
 * a decode goes to the spot register, and one it does not report is marked
 * behind its raw-pane line: " (T<15)" for a repeat, " (own station)",
 * " (doubtful)", " (register full)". A line longer than the reader keeps is
 * traced and shown cut, with a mark, and never parsed. Control bytes of a
 * line are traced and shown as escapes ("\x1b").
 *
 * A log that cannot be read stops monitoring, with an error line in the
 * trace and the raw pane; a log that does not exist (not yet, or not while
 * its network share reconnects) is said once and looked for again at every
 * tick, and its return is said too.
 *
 * The log's file-system calls run in the background, so that a log on a
 * share whose server went away holds up neither the window nor the sending
 * of reports: what a look read is handled when it comes back, and the next
 * look is due a whole interval after that. While a look is held up no other
 * starts (it would only wait behind it); the first tick that finds it so
 * says the log is not answering, and its answer is said too. A look that
 * comes back after monitoring stopped is set aside: the place has not
 * moved, so the next start takes its lines up.
 */
class RxLogTail {
public:
    /** Judges a decode's call: reports it, or says why not. */
    using JudgeCall = std::function<SpotDecision(const Decode&)>;

    /** The most of one line the raw pane shows, so no line can hold up the window. */
    static constexpr std::size_t kShownLineLimit = 1024;

    /** The log's path as the operator has set it now. */
    using LogPath = std::function<std::string()>;

    /**
     * lookSchedule: armed afresh when a look comes back, off after an error;
     * logPath: asked afresh at every tick; rawPane: where each line taken up
     * is shown; the context's clock: its UTC time tells which lines of a log
     * swapped for another are old; background: where the log is read;
     * openLog: how. The references must outlive the reader. Calls are
     * reported once judgeCallsWith() has named who judges them.
     */
    RxLogTail(Schedule& lookSchedule, LogPath logPath, LineSink& rawPane, const Context& context,
              ScanLimits limits = {}, Background& background = inlineBackground(),
              OpenFile openLog = SharedReadFile::open);
    ~RxLogTail();
    RxLogTail(const RxLogTail&) = delete;
    RxLogTail& operator=(const RxLogTail&) = delete;

    /** A tick of the look schedule. */
    void tick();
    /** Who judges each call a look takes up; its answer marks the call's line in the raw pane. */
    void judgeCallsWith(JudgeCall judge) { m_judgeCall = std::move(judge); }
    /**
     * Raised when a look has come back and what it found is taken in: the
     * lines handled, or the log found missing or unreadable.
     */
    Signal<> looked;
    /**
     * Raised for each decode a look takes up, whatever its message, with when
     * it was heard; before the register judges its call.
     */
    Signal<const Decode&> decodeTaken;
    /**
     * Raised when a look finds the log no longer holds its place (MAP65
     * erased it, or another file took its name), before its lines are handled.
     */
    Signal<> logReplaced;
    /** Raised with the error's description after a tick that could not read the log. */
    Signal<const std::string&> failed;

    /**
     * Makes the first look of this run go on from where an earlier run left
     * off, when it finds the same log, the same file, still holding the place
     * (see LogFollower::resumeAt); otherwise it is a first look as usual.
     */
    void resumeFrom(KeptPlace kept);
    /** Where the reader is now; nothing before its first look. */
    std::optional<KeptPlace> keptPlace() const;

private:
    struct Look;
    /** Runs in the background: every file-system call of a look. */
    static void read(Look& look);
    /** Back on the caller's thread. */
    void finish(Look& look);
    void handle(const LogLine& line, const std::optional<UtcTime>& heard);
    /** A look could not read the log (and it exists): monitoring stops. */
    void fail(const ErrorInfo& error, const std::string& path);
    /** The error's line, in the trace and in the raw pane. */
    void writeErrorLines(const ErrorInfo& error, const std::string& path);

    Schedule& m_lookSchedule;
    LogPath m_logPath;
    LineSink& m_rawPane;
    const Trace& m_trace;
    Activity& m_activity;
    const Clock& m_clock;
    JudgeCall m_judgeCall;
    LogFollower m_follower;
    /** The path of a log found missing and said so, until it is found. */
    std::optional<std::string> m_missing;
    /** An earlier run's place, until the first look that reads a log. */
    std::optional<KeptPlace> m_resume;
    /** The log and its identity at the last look that read it. */
    std::string m_lookedAt;
    std::string m_identity;
    Background& m_background;
    OpenFile m_openLog;
    /** The look that has not come back yet. */
    std::shared_ptr<Look> m_looking;
    /** A tick found the look held up, and said so. */
    bool m_holdUpSaid = false;
    /** Gone with the reader, so that a look coming back after it is dropped. */
    std::shared_ptr<RxLogTail*> m_self = std::make_shared<RxLogTail*>(this);
};

} // namespace telvaro
