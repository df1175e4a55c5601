// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/backward_line_scanner.h"
#include "monitor/log_line.h"
#include "monitor/log_place.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace telvaro {

class ByteSource;

/**
 * Finds, look by look, the lines MAP65 has added to its receive log since
 * the previous look. The very first look of a run only takes its place at
 * the end of the log, so older decodes are never handled. A later look
 * whose log still holds the place takes up exactly the complete lines after
 * it; a log that no longer holds it (MAP65 erased it, or another file took
 * its name) has every complete line taken up. A line still being written
 * waits for a later look, and a look that finds the log cut short while it
 * reads ends there, so no fragment of a line is ever taken for a line.
 */
class LogFollower {
public:
    using Handle = std::function<void(const LogLine&)>;

    /** What one look took up. */
    struct Look {
        std::size_t handled = 0;
    };

    explicit LogFollower(ScanLimits limits = {}) : m_limits(limits) {}

    /**
     * One look at the first size bytes of log: hands each new line to handle,
     * newest first, and takes its place after the newest. When handle
     * raises, the place stays where it was and the error passes on.
     */
    Look look(ByteSource& log, std::uint64_t size, const Handle& handle);

    /**
     * The newest line handled, trimmed of spaces, or after a first look the
     * log's newest line as it stands; empty before the first look.
     */
    const std::string& lastLine() const { return m_lastLine; }

private:
    void takePlace(ByteSource& log, std::uint64_t size);
    void rememberUnfinished(const BackwardLineScanner& scanner, std::uint64_t size);

    ScanLimits m_limits;
    /** Nothing until a look has read the log. */
    std::optional<LogPlace> m_place;
    std::string m_lastLine;
    /** A long stretch after the last line break, already read and found without one. */
    std::optional<ByteRange> m_unfinished;
};

} // namespace telvaro
