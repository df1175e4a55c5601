// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "ports/byte_source.h"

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

} // namespace telvaro
