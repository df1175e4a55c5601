// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/trace.h"

#include "form/controls.h"
#include "platform/clock.h"
#include "platform/locale_formats.h"
#include "platform/paths.h"
#include "platform/stdio_file.h"
#include "platform/text.h"
#include "support/data_folder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace telvaro {

void Trace::write(std::string_view text) const noexcept {
    if (!m_traceBox.checked()) {
        return;
    }
    try {
        StdioFile file = openStdioFile(m_folder.traceFile(), "ab");
        if (!file && errno == ENOENT) {
            // The data folder was removed while the program ran: make it again, once.
            if (!m_folder.create()) {
                return;
            }
            file = openStdioFile(m_folder.traceFile(), "ab");
        }
        if (!file) {
            return;
        }
        const DateTime now = m_clock.now();
        // Milliseconds always in three digits, 0 ms included ("000"), so every
        // line has the same width.
        std::string line = traceDateTime(now, m_formats);
        line += '.' + zeroPadded(now.millisecond % 1000, 3) + ' ';
        line += text;
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), file.get());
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
