// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/log_line.h"

#include <cstdint>
#include <string>

namespace telvaro {

class ByteSource;

/**
 * The reader's place in the receive log: just after the newest line it has
 * handled. The place is remembered by where that line lies and what it
 * holds, so a log that was erased, replaced or rewritten under the reader is
 * told from one that was only appended to, and a new line with the same
 * text as the handled one is still new.
 */
class LogPlace {
public:
    /** The start of the log: every line lies after it. */
    LogPlace() = default;
    /** Just after line. */
    explicit LogPlace(const LogLine& line)
        : m_kept(line.text), m_begin(line.begin), m_length(line.length) {}
    /** A place kept from an earlier run: kept is the line's text, or its first bytes. */
    LogPlace(std::string kept, std::uint64_t begin, std::uint64_t length)
        : m_kept(std::move(kept)), m_begin(begin), m_length(length) {}

    /** The line before the place, or the first bytes of a line longer than the reader keeps. */
    const std::string& kept() const { return m_kept; }
    std::uint64_t begin() const { return m_begin; }
    std::uint64_t length() const { return m_length; }

    /** Where the lines after the place may begin. */
    std::uint64_t end() const { return m_begin + m_length; }

    /**
     * Whether the first size bytes of log still hold the line where it lay:
     * the same length, between line breaks (or the start of the log), and
     * the same bytes, of which a line longer than the reader keeps is
     * compared by its kept first ones.
     */
    bool heldBy(ByteSource& log, std::uint64_t size) const;

    bool operator==(const LogPlace&) const = default;

private:
    std::string m_kept;
    std::uint64_t m_begin = 0;
    std::uint64_t m_length = 0;
};

/** The reader's place as an earlier or later run can take it up: what the state file keeps. */
struct KeptPlace {
    /** The log the place is in. */
    std::string path;
    LogPlace place;
    /** The log's identity, when the system gives one; empty otherwise. */
    std::string identity;

    bool operator==(const KeptPlace&) const = default;
};

} // namespace telvaro
