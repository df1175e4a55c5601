// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace telvaro {

/** Last-modified time and size of a file. */
struct FileStatus {
    /** Milliseconds since 1970-01-01 00:00 UTC. */
    std::int64_t modifiedMs = 0;
    std::uint64_t size = 0;
    /**
     * What tells this file from another that later takes its name (device and
     * inode, or volume and file index), as text; the same for every look at
     * one file while it exists.
     */
    std::string identity;
};

/** Raised when a file to be opened does not exist, nor perhaps the folder meant to hold it. */
class FileNotFound : public std::system_error {
public:
    using std::system_error::system_error;
};

/**
 * A regular file opened for reading only, without any lock: the program that
 * writes it can go on appending, truncate it, or remove it while it is open.
 * Closed by the destructor.
 */
class SharedReadFile : public ByteSource {
public:
    /**
     * Opens the file without waiting for anything: a FIFO, a device, a socket
     * or a folder at the path is refused with a std::runtime_error "not a
     * regular file", so no writer or driver can hold the caller up. A missing
     * file raises FileNotFound, other failures std::system_error.
     */
    explicit SharedReadFile(const std::string& path);
    ~SharedReadFile() override;
    SharedReadFile(const SharedReadFile&) = delete;
    SharedReadFile& operator=(const SharedReadFile&) = delete;

    /** The open file's time and size now; raises std::system_error. */
    FileStatus status() const;

    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override;

private:
#ifdef _WIN32
    void* m_handle;
#else
    int m_fd;
#endif
};

} // namespace telvaro
