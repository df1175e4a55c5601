#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telvaro::test {

/** What one look at the log does: the lines handled, newest first, and the marker after it. */
struct ReferenceLook {
    std::vector<std::string> handled;
    std::string marker;
};

/**
 * The receive-log reader's rules, one byte at a time from the last byte
 * backwards, written for clarity rather than speed: the reader under test
 * must agree with it on every log.
 */
inline ReferenceLook referenceLook(std::string_view log, bool firstLook, std::string marker) {
    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    auto trim = [](std::string_view s) {
        const auto first = s.find_first_not_of(' ');
        return first == std::string_view::npos
                   ? std::string()
                   : std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
    };
    std::size_t position = log.size();
    // The bytes after the last line break are a line still being written.
    while (position > 0 && !isBreak(log[position - 1])) {
        --position;
    }
    ReferenceLook result;
    result.marker = firstLook ? std::string() : marker;
    std::string buffer;
    for (;;) {
        const bool atStart = position == 0;
        const char byte = atStart ? '\n' : log[position - 1];
        if (isBreak(byte) && !buffer.empty()) {
            if (firstLook) {
                result.marker = buffer;
                return result;
            }
            if (trim(buffer) == trim(marker)) {
                break;
            }
            result.handled.push_back(buffer);
            buffer.clear();
        } else if (!isBreak(byte)) {
            buffer.insert(buffer.begin(), byte);
        }
        if (atStart) {
            break;
        }
        --position;
    }
    if (!result.handled.empty()) {
        result.marker = trim(result.handled.front());
    }
    return result;
}

} // namespace telvaro::test
