// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace telvaro {

/**
 * CR, LF and NUL, alone or in any mix, end a line of the receive log. A
 * writer that keeps its offset when the log is cut short (a copy-truncate
 * without append mode) leaves a run of NUL bytes before its next line.
 */
inline bool isLineBreak(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

/** One complete line of the receive log, without its line break, and where it lies. */
struct LogLine {
    /** Its bytes; only the first ones when the line is longer than the reader keeps. */
    std::string_view text;
    /** The position of its first byte in the log. */
    std::uint64_t begin = 0;
    /** Its whole length in bytes. */
    std::uint64_t length = 0;

    std::uint64_t end() const { return begin + length; }
    /** Whether text holds only the first bytes of the line. */
    bool textTruncated() const { return length > text.size(); }
};

} // namespace telvaro
