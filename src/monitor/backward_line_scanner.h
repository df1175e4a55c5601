#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace telvaro {

class SharedReadFile;

/**
 * Walks the complete lines of a file from its end towards its start, reading
 * in blocks. CR, LF and any mix of them end a line; blank lines are skipped;
 * the start of the file is a line boundary. Bytes after the last line break
 * belong to a line still being written and are left out.
 */
class BackwardLineScanner {
public:
    static constexpr std::size_t kDefaultBlockSize = 64 * 1024;

    /** Scans the first length bytes of the file, which must outlive the scanner. */
    BackwardLineScanner(SharedReadFile& file, std::uint64_t length,
                        std::size_t blockSize = kDefaultBlockSize);

    /** The next older line; false once the start of the file is reached. */
    bool previousLine(std::string& line);

private:
    /** The byte at position; loads the block that ends just after it when needed. */
    char byteAt(std::uint64_t position);
    void load(std::uint64_t position);

    SharedReadFile& m_file;
    std::size_t m_blockSize;
    std::uint64_t m_position; // bytes before this position are still to be scanned
    std::vector<char> m_block;
    std::uint64_t m_blockStart = 0;
    std::uint64_t m_blockEnd = 0;
};

} // namespace telvaro
