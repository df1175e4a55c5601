// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/readable_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace telvaro {

/**
 * A regular file opened for reading only, without any lock: the program that
 * writes it can go on appending, truncate it, or remove it while it is open.
 * Closed by the destructor.
 */
class SharedReadFile : public ReadableFile {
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

    FileStatus status() const override;

    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override;

    /** Opens a SharedReadFile: the OpenFile of the real file system. */
    static std::unique_ptr<ReadableFile> open(const std::string& path);

    /** The message of the std::runtime_error that refuses a path that is no regular file. */
    static constexpr const char* kNotRegularFile = "not a regular file";

private:
    /** The system's own name of the open file: a Windows HANDLE, or a file descriptor. */
    std::intptr_t m_file;
};

} // namespace telvaro
