#pragma once

#include "monitor/backward_line_scanner.h"
#include "core/decode.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace telvaro {

class Form;
class Panes;
class Trace;

/**
 * Takes up the lines appended to MAP65's receive log since the last look,
 * newest first, on every tick of Timer1. The place in the log is kept by
 * text: LastLine holds the newest line already handled (the marker), and a
 * tick reads backwards from the end of the log until it meets it. The very
 * first look of a run only sets the marker, so older decodes are never
 * reported.
 *
 * Only complete lines are taken up; a line still being written waits for
 * the next tick. When the marker is no longer in the log (MAP65 erased it),
 * every line of the log is new.
 */
class RxLogTail {
public:
    using RegisterSpot = std::function<void(const Decode&)>;
    using Failed = std::function<void()>;

    /**
     * registerSpot receives each decode; failed runs after a tick that could
     * not read the log. The references must outlive the reader.
     */
    RxLogTail(Form& form, const Trace& trace, Panes& panes, RegisterSpot registerSpot,
              Failed failed, std::size_t blockSize = BackwardLineScanner::kDefaultBlockSize);

    /** The Timer reaction of Timer1. */
    void tick();

    /** The log's last-modified time at the last look; nothing before the first. */
    const std::optional<std::int64_t>& lastLogTime() const { return m_lastLogTime; }
    const std::string& lastLine() const { return m_lastLine; }

private:
    void look(const std::string& path);
    void handle(const std::string& line);

    Form& m_form;
    const Trace& m_trace;
    Panes& m_panes;
    RegisterSpot m_registerSpot;
    Failed m_failed;
    std::size_t m_blockSize;
    std::optional<std::int64_t> m_lastLogTime;
    std::string m_lastLine;
};

} // namespace telvaro
