#pragma once

#include "core/decode.h"
#include "monitor/backward_line_scanner.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace telvaro {

class Activity;
class Pane;
class TextBox;
class Timer;
class Trace;

/**
 * Takes up the lines appended to MAP65's receive log since the last look,
 * newest first, on every tick of Timer1. The place in the log is kept by
 * text: LastLine holds the newest line already handled (the marker), and a
 * tick reads backwards from the end of the log until it meets it. The very
 * first look of a run only sets the marker, so older decodes are never
 * reported.
 *
 * Each line taken up is traced, shown in the raw pane and parsed; a decode
 * goes to the spot register, and a repeat it suppresses is marked " (T<15)"
 * behind its raw-pane line.
 *
 * Only complete lines are taken up; a line still being written waits for
 * the next tick. When the marker is no longer in the log (MAP65 erased it),
 * every line of the log is new.
 */
class RxLogTail {
public:
    using RegisterSpot = std::function<SpotDecision(const Decode&)>;
    /** Told the error's description after a tick that could not read the log. */
    using Failed = std::function<void(const std::string& description)>;

    /**
     * lookTimer: Timer1, off while a tick runs and on again after it;
     * logPath: TBRxLog, read afresh at every tick; rawPane: TBLog.
     * The references must outlive the reader.
     */
    RxLogTail(Timer& lookTimer, const TextBox& logPath, Pane& rawPane, const Trace& trace,
              Activity& activity, RegisterSpot registerSpot, Failed failed,
              std::size_t blockSize = BackwardLineScanner::kDefaultBlockSize);

    /** The Timer reaction of Timer1. */
    void tick();

    /** The log's last-modified time at the last look; nothing before the first. */
    const std::optional<std::int64_t>& lastLogTime() const { return m_lastLogTime; }
    const std::string& lastLine() const { return m_lastLine; }

private:
    void look(const std::string& path);
    void handle(const std::string& line);

    Timer& m_lookTimer;
    const TextBox& m_logPath;
    Pane& m_rawPane;
    const Trace& m_trace;
    Activity& m_activity;
    RegisterSpot m_registerSpot;
    Failed m_failed;
    std::size_t m_blockSize;
    std::optional<std::int64_t> m_lastLogTime;
    std::string m_lastLine;
};

} // namespace telvaro
