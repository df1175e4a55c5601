#include "monitor/rx_log_tail.h"

#include "core/activity.h"
#include "form/controls.h"
#include "form/timer.h"
#include "monitor/backward_line_scanner.h"
#include "monitor/parse_rx_line.h"
#include "platform/errors.h"
#include "platform/shared_read_file.h"
#include "platform/text.h"
#include "support/panes.h"
#include "support/trace.h"

namespace telvaro {

RxLogTail::RxLogTail(Timer& lookTimer, const TextBox& logPath, Pane& rawPane, const Trace& trace,
                     Activity& activity, RegisterSpot registerSpot, Failed failed,
                     std::size_t blockSize)
    : m_lookTimer(lookTimer), m_logPath(logPath), m_rawPane(rawPane), m_trace(trace),
      m_activity(activity), m_registerSpot(std::move(registerSpot)), m_failed(std::move(failed)),
      m_blockSize(blockSize) {}

void RxLogTail::tick() {
    m_lookTimer.setEnabled(false);
    try {
        look(m_logPath.text());
    } catch (...) {
        const ErrorInfo error = currentError();
        const std::string path = m_logPath.text();
        const std::string what = "Error" + signedNumber(error.number) + "(" + error.description +
                                 ") processing MAP65 log - " + path;
        m_trace.write("Timer1: " + what);
        appendPaneLine(m_rawPane, what);
        m_activity.logUnreadable(error.description);
        m_failed(error.description);
        return;
    }
    m_lookTimer.setEnabled(true);
}

void RxLogTail::look(const std::string& path) {
    SharedReadFile file(path);
    const FileStatus status = file.status();
    const bool firstLook = !m_lastLogTime.has_value();
    m_lastLogTime = status.modifiedMs;
    // The length is taken once: what MAP65 writes from here on waits for the next tick.
    BackwardLineScanner scanner(file, status.size, m_blockSize);
    const auto read = [&](std::size_t handled) {
        m_activity.logRead(status.size, fromMillisecondsSinceOrigin(status.modifiedMs), handled);
    };

    std::string line;
    if (firstLook) {
        m_lastLine = scanner.previousLine(line) ? line : std::string();
        read(0);
        return;
    }

    const std::string_view marker = trimSpaces(m_lastLine);
    std::string newest;
    std::size_t handled = 0;
    while (scanner.previousLine(line)) {
        if (trimSpaces(line) == marker) {
            break;
        }
        handle(line);
        ++handled;
        if (newest.empty()) {
            newest = line;
        }
    }
    // Reached the marker or, when the log no longer holds it, the start of the log.
    if (!newest.empty()) {
        m_lastLine = std::string(trimSpaces(newest));
    }
    read(handled);
}

void RxLogTail::handle(const std::string& line) {
    m_trace.write("Going to process: *" + line + "*");
    appendPaneLine(m_rawPane, trimSpaces(line));
    if (const auto decode = parseRxLine(line)) {
        if (m_registerSpot(*decode) == SpotDecision::Suppressed) {
            appendToLastLine(m_rawPane, " (T<15)");
        }
    }
}

} // namespace telvaro
