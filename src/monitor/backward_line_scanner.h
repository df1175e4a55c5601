// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/log_line.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace telvaro {

class ByteSource;

/** The sizes that bound what a scan holds in memory. */
struct ScanLimits {
    /** Bytes read at a time. */
    std::size_t blockSize = 128 * 1024;
    /**
     * Bytes kept of one line: a longer line, far beyond anything MAP65
     * writes, comes with only its first lineLimit bytes.
     */
    std::size_t lineLimit = 64 * 1024;
};

/** The bytes from begin up to, not including, end. */
struct ByteRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

/**
 * Walks the complete lines of a file from its end towards its start, a
 * block at a time. CR, LF, NUL and any mix of them end a line; blank lines are
 * skipped. Bytes after the last line break belong to a line still being
 * written and are left out.
 *
 * Time is linear in the bytes scanned and memory bounded by one block and
 * one line's kept bytes, however long a line is. When the source turns out
 * shorter than the length the scan was given (the file was cut while it was
 * read), the scan is torn: it ends there, and no fragment of a line is ever
 * given out as a line.
 */
class BackwardLineScanner {
public:
    /**
     * Scans the bytes of source below length, down to floor, which bounds a
     * line like the start of the file. breakless, when given, is a stretch
     * of those bytes known to hold no line break: it is not read again.
     * The source must outlive the scanner.
     */
    BackwardLineScanner(ByteSource& source, std::uint64_t length, std::uint64_t floor = 0,
                        ScanLimits limits = {}, std::optional<ByteRange> breakless = {});

    /**
     * The next older line; false once the floor is reached or the scan is
     * torn. The line's text stays valid until the next call.
     */
    bool previousLine(LogLine& line);

    /** Whether the source ended before the length the scan was given. */
    bool torn() const { return m_torn; }

    /** Where the bytes after the last line break begin: the line still being written. */
    std::uint64_t unfinishedFrom() const { return m_unfinishedFrom; }

private:
    /** Reads the block that ends at end, starting no lower than lowest; false when torn. */
    bool load(std::uint64_t end, std::uint64_t lowest = 0);
    bool inBlock(std::uint64_t end) const { return m_blockStart < end && end <= m_blockEnd; }
    /** Finds the last line break of the block below position; false when there is none. */
    bool lastBreakInBlock(std::uint64_t position, std::uint64_t& found);
    /** The last line break at or above the floor and below position, block by block. */
    std::optional<std::uint64_t> lastBreakBelow(std::uint64_t position,
                                                std::optional<ByteRange> breakless = {});
    /** Moves the scan position down past line breaks; false at the floor or when torn. */
    bool skipBreaks();

    ByteSource& m_source;
    ScanLimits m_limits;
    std::uint64_t m_floor;
    std::unique_ptr<char[]> m_block;
    std::uint64_t m_blockStart = 0;
    std::uint64_t m_blockEnd = 0;
    // The block's line breaks, a bit each, so lines are found with a few bit
    // operations on 64 bytes at a time.
    std::vector<std::uint64_t> m_breaks;
    std::uint64_t m_position; // bytes below this position are still to be scanned
    std::uint64_t m_unfinishedFrom;
    std::string m_longLine; // the kept bytes of a line longer than a block
    bool m_torn = false;
};

} // namespace telvaro
