// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/trace.h"

#include "base/locale_formats.h"
#include "base/text.h"
#include "platform/paths.h"
#include "platform/rewrite_file.h"
#include "platform/stdio_file.h"
#include "ports/clock.h"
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

/** The file itself, touched only by the writes, one after another. */
struct Trace::File {
    DataFolder folder;
    /** The last write may have left part of a line without its line break. */
    bool lineCut = false;

    /** line: stamped, and ended by CR LF. */
    void append(std::string& line) noexcept;
};

Trace::Trace(Switch on, const DataFolder& folder, const Clock& clock, const LocaleFormats& formats,
             FolderWrites& writes)
    : m_on(std::move(on)), m_clock(clock), m_formats(formats), m_writes(writes),
      m_file(std::make_shared<File>(File{folder})) {}

void Trace::write(std::string_view text) const noexcept {
    if (!m_on()) {
        return;
    }
    try {
        const LocalTime now = m_clock.localNow();
        // Milliseconds always in three digits, 0 ms included ("000"), so every
        // line has the same width.
        std::string line = traceDateTime(now, m_formats);
        line += '.' + zeroPadded(calendarFields(now).millisecond, 3) + ' ';
        // Whatever the text holds (a log's line, a path the operator chose),
        // `cat Trace.txt` must not drive a terminal, nor a line break split a line.
        line += escapeControlBytes(text);
        line += "\r\n";
        m_writes.add([file = m_file, line = std::move(line)]() mutable { file->append(line); });
    } catch (...) {
        // Out of memory while composing the line: the line is lost, nothing else.
    }
}

void Trace::File::append(std::string& line) noexcept {
    try {
        // Read access too, after a cut line: its end is looked at.
        const char* const mode = lineCut ? "ab+" : "ab";
        StdioFile file = openStdioFile(folder.traceFile(), mode);
        if (!file && errno == ENOENT) {
            // The data folder was removed while the program ran: make it again, once.
            if (!folder.create()) {
                return;
            }
            file = openStdioFile(folder.traceFile(), mode);
        }
        if (!file) {
            return;
        }
        const bool endCutLine = lineCut && endsInsideALine(file.get());
        if (std::fseek(file.get(), 0, SEEK_END) == 0) {
            const long size = std::ftell(file.get());
            if (size > 0 && size + static_cast<long>(line.size()) > kFileLimit) {
                file.reset();
                // Where the move is refused the file grows on: losing lines would be worse.
                moveIntoPlace(folder.traceFile(), folder.oldTraceFile());
                file = openStdioFile(folder.traceFile(), "ab");
                if (!file) {
                    return;
                }
            } else if (endCutLine) {
                line.insert(0, "\r\n");
            }
        }
        lineCut = true;
        if (std::fwrite(line.data(), 1, line.size(), file.get()) == line.size() &&
            std::fclose(file.release()) == 0) {
            lineCut = false;
        }
    } catch (...) {
        // Out of memory: the line is lost, nothing else.
    }
}

void Trace::discard() const noexcept {
    try {
        m_writes.add([file = m_file] {
            std::error_code ec;
            std::filesystem::remove(nativePath(file->folder.traceFile()), ec);
        });
    } catch (...) {
        // Out of memory: the old file is continued, as one that cannot be deleted is.
    }
}

} // namespace telvaro
