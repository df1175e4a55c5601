// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "platform/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

namespace telvaro {

/** Last-modified time and size of a file. */
struct FileStatus {
    UtcTime modified{};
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

/** A file open for reading: its bytes, and its time and size as they are now. */
class ReadableFile : public ByteSource {
public:
    /** Raises std::system_error. */
    virtual FileStatus status() const = 0;
};

/**
 * Opens the file at a path for reading; raises as SharedReadFile does. The
 * receive log is opened through one, so that tests can stand in a file
 * system that holds its callers up.
 */
using OpenFile = std::function<std::unique_ptr<ReadableFile>(const std::string& path)>;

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
