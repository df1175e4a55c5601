#include "monitor/backward_line_scanner.h"

#include "platform/shared_read_file.h"

#include <algorithm>

namespace telvaro {

namespace {
bool isBreak(char c) {
    return c == '\r' || c == '\n';
}
} // namespace

BackwardLineScanner::BackwardLineScanner(SharedReadFile& file, std::uint64_t length,
                                         std::size_t blockSize)
    : m_file(file), m_blockSize(blockSize == 0 ? 1 : blockSize), m_position(length) {
    // Leave out the line still being written: everything after the last break.
    while (m_position > 0 && !isBreak(byteAt(m_position - 1))) {
        --m_position;
    }
}

void BackwardLineScanner::load(std::uint64_t position) {
    m_blockEnd = position + 1;
    m_blockStart = m_blockEnd > m_blockSize ? m_blockEnd - m_blockSize : 0;
    m_block.resize(static_cast<std::size_t>(m_blockEnd - m_blockStart));
    const std::size_t got = m_file.readAt(m_blockStart, m_block.data(), m_block.size());
    // The file shrank since its length was taken: what is gone reads as line breaks,
    // so no stale bytes are taken for text.
    std::fill(m_block.begin() + static_cast<std::ptrdiff_t>(got), m_block.end(), '\n');
}

char BackwardLineScanner::byteAt(std::uint64_t position) {
    if (position < m_blockStart || position >= m_blockEnd) {
        load(position);
    }
    return m_block[static_cast<std::size_t>(position - m_blockStart)];
}

bool BackwardLineScanner::previousLine(std::string& line) {
    while (m_position > 0 && isBreak(byteAt(m_position - 1))) {
        --m_position;
    }
    if (m_position == 0) {
        return false;
    }
    line.clear();
    while (m_position > 0) {
        byteAt(m_position - 1);
        // Scan the loaded block in one go.
        const char* base = m_block.data();
        std::size_t i = static_cast<std::size_t>(m_position - m_blockStart);
        const std::size_t stop = i;
        while (i > 0 && !isBreak(base[i - 1])) {
            --i;
        }
        line.insert(0, base + i, stop - i);
        m_position = m_blockStart + i;
        if (i > 0) {
            break; // met the break before the line
        }
    }
    return true;
}

} // namespace telvaro
