// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shared_read_file.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telvaro {

namespace {

[[noreturn]] void throwError(int error) {
    if (error == ENOENT) {
        throw FileNotFound(error, std::generic_category());
    }
    throw std::system_error(error, std::generic_category());
}

int openRegularFile(const std::string& path) {
    // Looked at before it is opened, so that a FIFO or device is never opened
    // at all; the open file is looked at again, in case another took the
    // path meanwhile. Opening without waiting keeps even that case from
    // blocking until a writer comes.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        throwError(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw std::runtime_error(SharedReadFile::kNotRegularFile);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throwError(errno);
    }
    try {
        if (::fstat(fd, &st) != 0) {
            throwError(errno);
        }
        if (!S_ISREG(st.st_mode)) {
            throw std::runtime_error(SharedReadFile::kNotRegularFile);
        }
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            throwError(errno);
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

} // namespace

SharedReadFile::SharedReadFile(const std::string& path) : m_file(openRegularFile(path)) {}

SharedReadFile::~SharedReadFile() {
    ::close(static_cast<int>(m_file));
}

FileStatus SharedReadFile::status() const {
    struct stat st;
    if (::fstat(static_cast<int>(m_file), &st) != 0) {
        throwError(errno);
    }
    FileStatus status;
    status.modified = UtcTime{std::chrono::seconds{st.st_mtim.tv_sec} +
                              std::chrono::milliseconds{st.st_mtim.tv_nsec / 1000000}};
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.identity = std::to_string(static_cast<std::uint64_t>(st.st_dev)) + ":" +
                      std::to_string(static_cast<std::uint64_t>(st.st_ino));
    return status;
}

std::size_t SharedReadFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::pread(static_cast<int>(m_file), buffer + total, size - total,
                                    static_cast<off_t>(offset + total));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwError(errno);
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

} // namespace telvaro
