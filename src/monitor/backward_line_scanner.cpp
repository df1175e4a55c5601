#include "monitor/backward_line_scanner.h"

#include "platform/byte_source.h"

#include <algorithm>
#include <cstring>

namespace telvaro {

namespace {

/** The last byte c in [begin, end), or null. */
const char* findLast(const char* begin, const char* end, char c) {
#ifdef __GLIBC__
    return static_cast<const char*>(::memrchr(begin, c, static_cast<std::size_t>(end - begin)));
#else
    while (end != begin) {
        if (*--end == c) {
            return end;
        }
    }
    return nullptr;
#endif
}

} // namespace

std::optional<std::size_t> BackwardLineScanner::LastByte::before(const char* block,
                                                                 std::size_t end) {
    // The last answer holds as long as the point stays above it, so each byte
    // of a block is searched at most once however many lines it holds.
    if (end > m_searchedEnd || (m_found && *m_found >= end)) {
        const char* found = findLast(block, block + end, m_byte);
        m_searchedEnd = end;
        m_found = found != nullptr ? std::optional(static_cast<std::size_t>(found - block))
                                   : std::nullopt;
    }
    return m_found;
}

BackwardLineScanner::BackwardLineScanner(ByteSource& source, std::uint64_t length,
                                         std::uint64_t floor, ScanLimits limits,
                                         std::optional<ByteRange> breakless)
    : m_source(source), m_limits(limits), m_floor(std::min(floor, length)), m_position(length),
      m_unfinishedFrom(m_floor) {
    m_limits.blockSize = std::max<std::size_t>(m_limits.blockSize, 1);
    m_limits.lineLimit = std::max<std::size_t>(m_limits.lineLimit, 1);
    m_block = std::make_unique_for_overwrite<char[]>(m_limits.blockSize);
    if (breakless && !(m_floor <= breakless->begin && breakless->begin < breakless->end &&
                       breakless->end <= length)) {
        breakless.reset();
    }
    // Leave out the line still being written: everything after the last break.
    if (const auto lastBreak = lastBreakBelow(length, breakless)) {
        m_unfinishedFrom = *lastBreak + 1;
    }
    m_position = m_unfinishedFrom;
}

bool BackwardLineScanner::load(std::uint64_t end, std::uint64_t lowest) {
    const std::uint64_t start =
        std::max({m_floor, lowest, end > m_limits.blockSize ? end - m_limits.blockSize : 0});
    const auto size = static_cast<std::size_t>(end - start);
    m_lastLf.forget();
    m_lastCr.forget();
    if (m_source.readAt(start, m_block.get(), size) < size) {
        m_torn = true;
        m_blockStart = m_blockEnd = 0;
        return false;
    }
    m_blockStart = start;
    m_blockEnd = end;
    return true;
}

std::optional<std::uint64_t> BackwardLineScanner::lastBreakInBlock(std::uint64_t position) {
    const auto end = static_cast<std::size_t>(position - m_blockStart);
    const auto lf = m_lastLf.before(m_block.get(), end);
    const auto cr = m_lastCr.before(m_block.get(), end);
    if (!lf && !cr) {
        return std::nullopt;
    }
    return m_blockStart + std::max(lf.value_or(0), cr.value_or(0));
}

std::optional<std::uint64_t>
BackwardLineScanner::lastBreakBelow(std::uint64_t position, std::optional<ByteRange> breakless) {
    while (position > m_floor) {
        if (breakless && position == breakless->end) {
            position = breakless->begin;
            continue;
        }
        if (!inBlock(position) &&
            !load(position, breakless && position > breakless->end ? breakless->end : 0)) {
            return std::nullopt;
        }
        if (const auto found = lastBreakInBlock(position)) {
            return found;
        }
        position = m_blockStart;
    }
    return std::nullopt;
}

bool BackwardLineScanner::skipBreaks() {
    while (m_position > m_floor) {
        if (!inBlock(m_position) && !load(m_position)) {
            return false;
        }
        auto i = static_cast<std::size_t>(m_position - m_blockStart);
        while (i > 0 && isLineBreak(m_block[i - 1])) {
            --i;
        }
        m_position = m_blockStart + i;
        if (i > 0) {
            return true;
        }
    }
    return false;
}

bool BackwardLineScanner::previousLine(LogLine& line) {
    if (m_torn || !skipBreaks()) {
        return false;
    }
    const std::uint64_t end = m_position;
    auto lastBreak = lastBreakInBlock(end);
    if (!lastBreak && m_blockStart > m_floor && m_blockEnd != end) {
        // The line began before the block: read the block that ends with the
        // line instead, which holds the whole of any line shorter than a block.
        if (!load(end)) {
            return false;
        }
        lastBreak = lastBreakInBlock(end);
    }
    std::uint64_t begin = 0;
    if (lastBreak || m_blockStart == m_floor) {
        begin = lastBreak ? *lastBreak + 1 : m_floor;
        line.text = std::string_view(m_block.get() + (begin - m_blockStart),
                                     std::min<std::uint64_t>(end - begin, m_limits.lineLimit));
    } else {
        // Longer than a block: find where it begins, then read just its kept bytes.
        lastBreak = lastBreakBelow(m_blockStart);
        if (m_torn) {
            return false;
        }
        begin = lastBreak ? *lastBreak + 1 : m_floor;
        m_longLine.resize(std::min<std::uint64_t>(end - begin, m_limits.lineLimit));
        if (m_source.readAt(begin, m_longLine.data(), m_longLine.size()) < m_longLine.size()) {
            m_torn = true;
            return false;
        }
        line.text = m_longLine;
    }
    line.begin = begin;
    line.length = end - begin;
    m_position = begin;
    return true;
}

} // namespace telvaro
