#include "support/trace.h"

#include "form/controls.h"
#include "platform/clock.h"
#include "platform/locale_formats.h"
#include "support/data_folder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace telvaro {

namespace {

std::FILE* openForAppend(const std::string& path) {
    return std::fopen(path.c_str(), "ab");
}

} // namespace

void Trace::write(std::string_view text) const noexcept {
    if (!m_traceBox.checked()) {
        return;
    }
    try {
        std::FILE* file = openForAppend(m_folder.traceFile());
        if (file == nullptr && errno == ENOENT) {
            // The data folder was removed while the program ran: make it again, once.
            if (!m_folder.create()) {
                return;
            }
            file = openForAppend(m_folder.traceFile());
        }
        if (file == nullptr) {
            return;
        }
        const DateTime now = m_clock.now();
        // Milliseconds always in three digits, 0 ms included ("000"), so every
        // line has the same width.
        char millis[8];
        std::snprintf(millis, sizeof millis, ".%03d ", now.millisecond % 1000);
        std::string line = traceDateTime(now, m_formats);
        line += millis;
        line += text;
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    } catch (...) {
        // Out of memory while composing the line: the line is lost, nothing else.
    }
}

void Trace::discard() const noexcept {
    std::error_code ec;
    std::filesystem::remove(m_folder.traceFile(), ec);
}

} // namespace telvaro
