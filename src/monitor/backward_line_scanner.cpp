// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/backward_line_scanner.h"

#include "ports/byte_source.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace telvaro {

namespace {

constexpr std::size_t kWordBytes = 64;

/** A bit for each line break among the count (at most 64) bytes at bytes. */
std::uint64_t lineBreaksIn(const char* bytes, std::size_t count) {
#if defined(__SSE2__) || defined(_M_X64)
    if (count == kWordBytes) {
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i nul = _mm_setzero_si128();
        std::uint64_t breaks = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
            const int found = _mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                             _mm_cmpeq_epi8(v, nul)));
            breaks |= std::uint64_t{static_cast<std::uint16_t>(found)} << (16 * part);
        }
        return breaks;
    }
#endif
    std::uint64_t breaks = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (isLineBreak(bytes[i])) {
            breaks |= std::uint64_t{1} << i;
        }
    }
    return breaks;
}

} // namespace

BackwardLineScanner::BackwardLineScanner(ByteSource& source, std::uint64_t length,
                                         std::uint64_t floor, ScanLimits limits,
                                         std::optional<ByteRange> breakless)
    : m_source(source), m_limits(limits), m_floor(std::min(floor, length)), m_position(length),
      m_unfinishedFrom(m_floor) {
    m_limits.blockSize = std::max<std::size_t>(m_limits.blockSize, 1);
    m_limits.lineLimit = std::max<std::size_t>(m_limits.lineLimit, 1);
    m_block = std::make_unique_for_overwrite<char[]>(m_limits.blockSize);
    m_breaks.resize(m_limits.blockSize / kWordBytes + 1);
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
    if (m_source.readAt(start, m_block.get(), size) < size) {
        m_torn = true;
        m_blockStart = m_blockEnd = 0;
        return false;
    }
    m_blockStart = start;
    m_blockEnd = end;
    for (std::size_t first = 0; first < size; first += kWordBytes) {
        m_breaks[first / kWordBytes] =
            lineBreaksIn(m_block.get() + first, std::min(kWordBytes, size - first));
    }
    return true;
}

bool BackwardLineScanner::lastBreakInBlock(std::uint64_t position, std::uint64_t& found) {
    auto end = static_cast<std::size_t>(position - m_blockStart);
    while (end > 0) {
        const std::size_t word = (end - 1) / kWordBytes;
        // Shifted so that only the bits below end remain, the highest of them on top.
        const std::size_t dropped = (word + 1) * kWordBytes - end;
        if (const std::uint64_t breaks = m_breaks[word] << dropped; breaks != 0) {
            found = m_blockStart + end - 1 - static_cast<std::size_t>(std::countl_zero(breaks));
            return true;
        }
        end = word * kWordBytes;
    }
    return false;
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
        if (std::uint64_t found = 0; lastBreakInBlock(position, found)) {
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
    std::uint64_t lastBreak = 0;
    bool broken = lastBreakInBlock(end, lastBreak);
    if (!broken && m_blockStart > m_floor && m_blockEnd != end) {
        // The line began before the block: read the block that ends with the
        // line instead, which holds the whole of any line shorter than a block.
        if (!load(end)) {
            return false;
        }
        broken = lastBreakInBlock(end, lastBreak);
    }
    std::uint64_t begin = 0;
    if (broken || m_blockStart == m_floor) {
        begin = broken ? lastBreak + 1 : m_floor;
        line.text = std::string_view(m_block.get() + (begin - m_blockStart),
                                     std::min<std::uint64_t>(end - begin, m_limits.lineLimit));
    } else {
        // Longer than a block: find where it begins, then read just its kept bytes.
        const auto start = lastBreakBelow(m_blockStart);
        if (m_torn) {
            return false;
        }
        begin = start ? *start + 1 : m_floor;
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
