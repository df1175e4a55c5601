#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace telvaro {

/** Last-modified time and size of a file. */
struct FileStatus {
    /** Milliseconds since 1970-01-01 00:00 UTC. */
    std::int64_t modifiedMs = 0;
    std::uint64_t size = 0;
};

/** Raises std::system_error when the file cannot be examined. */
FileStatus fileStatus(const std::string& path);

/**
 * A file opened for reading only, without any lock: the program that writes
 * it can go on appending, truncate it, or remove it while it is open. Closed
 * by the destructor. Failures are raised as std::system_error.
 */
class SharedReadFile {
public:
    explicit SharedReadFile(const std::string& path);
    ~SharedReadFile();
    SharedReadFile(const SharedReadFile&) = delete;
    SharedReadFile& operator=(const SharedReadFile&) = delete;

    /** Reads up to size bytes at offset; returns fewer only at the end of the file. */
    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size);

private:
#ifdef _WIN32
    void* m_handle;
#else
    int m_fd;
#endif
};

} // namespace telvaro
