#include "monitor/rx_log_tail.h"

#include "form/form.h"
#include "monitor/backward_line_scanner.h"
#include "monitor/parse_rx_line.h"
#include "platform/errors.h"
#include "platform/shared_read_file.h"
#include "platform/text.h"
#include "support/panes.h"
#include "support/trace.h"

namespace telvaro {

RxLogTail::RxLogTail(Form& form, const Trace& trace, Panes& panes, RegisterSpot registerSpot,
                     Failed failed, std::size_t blockSize)
    : m_form(form), m_trace(trace), m_panes(panes), m_registerSpot(std::move(registerSpot)),
      m_failed(std::move(failed)), m_blockSize(blockSize) {}

void RxLogTail::tick() {
    m_form.Timer1.setEnabled(false);
    try {
        look(m_form.TBRxLog.text());
    } catch (...) {
        const ErrorInfo error = currentError();
        const std::string path = m_form.TBRxLog.text();
        const std::string what = "Error" + signedNumber(error.number) + "(" + error.description +
                                 ") processing MAP65 log - " + path;
        m_trace.write("Timer1: " + what);
        m_panes.appendRawLog(what);
        m_failed();
        return;
    }
    m_form.Timer1.setEnabled(true);
}

void RxLogTail::look(const std::string& path) {
    const FileStatus status = fileStatus(path);
    const bool firstLook = !m_lastLogTime.has_value();
    m_lastLogTime = status.modified;
    // The length is taken once: what MAP65 writes from here on waits for the next tick.
    SharedReadFile file(path);
    BackwardLineScanner scanner(file, status.size, m_blockSize);

    std::string line;
    if (firstLook) {
        m_lastLine = scanner.previousLine(line) ? line : std::string();
        return;
    }

    const std::string_view marker = trimSpaces(m_lastLine);
    std::string newest;
    while (scanner.previousLine(line)) {
        if (trimSpaces(line) == marker) {
            break;
        }
        handle(line);
        if (newest.empty()) {
            newest = line;
        }
    }
    // Reached the marker or, when the log no longer holds it, the start of the log.
    if (!newest.empty()) {
        m_lastLine = std::string(trimSpaces(newest));
    }
}

void RxLogTail::handle(const std::string& line) {
    m_trace.write("Going to process: *" + line + "*");
    m_panes.appendRawLog(trimSpaces(line));
    if (const auto decode = parseRxLine(line)) {
        m_registerSpot(*decode);
    }
}

} // namespace telvaro
