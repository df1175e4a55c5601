// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/trace.h"

#include "base/locale_formats.h"
#include "base/text.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/rewrite_file.h"
#include "platform/stdio_file.h"
#include "support/data_folder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace telvaro {

namespace {

/** Whether the file (open for reading too) ends in the middle of a line. */
bool endsInsideALine(std::FILE* file) {
    if (std::fseek(file, -1, SEEK_END) != 0) {
        return false; // empty
    }
    return std::fgetc(file) != '\n';
}

} // namespace

void Trace::write(std::string_view text) const noexcept {
    if (!m_on()) {
        return;
    }
    try {
        // Read access too, after a cut line: its end is looked at.
        const char* const mode = m_lineCut ? "ab+" : "ab";
        StdioFile file = openStdioFile(m_folder.traceFile(), mode);
        if (!file && errno == ENOENT) {
            // The data folder was removed while the program ran: make it again, once.
            if (!m_folder.create()) {
                return;
            }
            file = openStdioFile(m_folder.traceFile(), mode);
        }
        if (!file) {
            return;
        }
        const bool endCutLine = m_lineCut && endsInsideALine(file.get());
        const LocalTime now = m_clock.localNow();
        // Milliseconds always in three digits, 0 ms included ("000"), so every
        // line has the same width.
        std::string line = traceDateTime(now, m_formats);
        line += '.' + zeroPadded(calendarFields(now).millisecond, 3) + ' ';
        // Whatever the text holds (a log's line, a path the operator chose),
        // `cat Trace.txt` must not drive a terminal, nor a line break split a line.
        line += escapeControlBytes(text);
        line += "\r\n";
        if (std::fseek(file.get(), 0, SEEK_END) == 0) {
            const long size = std::ftell(file.get());
            if (size > 0 && size + static_cast<long>(line.size()) > kFileLimit) {
                file.reset();
                // Where the move is refused the file grows on: losing lines would be worse.
                moveIntoPlace(m_folder.traceFile(), m_folder.oldTraceFile());
                file = openStdioFile(m_folder.traceFile(), "ab");
                if (!file) {
                    return;
                }
            } else if (endCutLine) {
                line.insert(0, "\r\n");
            }
        }
        m_lineCut = true;
        if (std::fwrite(line.data(), 1, line.size(), file.get()) == line.size() &&
            std::fclose(file.release()) == 0) {
            m_lineCut = false;
        }
    } catch (...) {
        // Out of memory while composing the line: the line is lost, nothing else.
    }
}

bool Trace::discard() const noexcept {
    std::error_code ec;
    std::filesystem::remove(nativePath(m_folder.traceFile()), ec);
    return !ec;
}

} // namespace telvaro
