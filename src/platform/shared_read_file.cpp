// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shared_read_file.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace telvaro {

namespace {
constexpr const char* kNotRegularFile = "not a regular file";
} // namespace

#ifdef _WIN32

namespace {

[[noreturn]] void throwLastError() {
    const DWORD error = GetLastError();
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        throw FileNotFound(static_cast<int>(error), std::system_category());
    default:
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
}

HANDLE openRegularFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        throwLastError();
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw std::runtime_error(kNotRegularFile);
    }
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throwLastError();
    }
    // Pipes, consoles and devices are no log: their reads may wait for a writer.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        throw std::runtime_error(kNotRegularFile);
    }
    return handle;
}

} // namespace

SharedReadFile::SharedReadFile(const std::string& path) : m_handle(openRegularFile(path)) {}

SharedReadFile::~SharedReadFile() {
    CloseHandle(m_handle);
}

FileStatus SharedReadFile::status() const {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(m_handle, &info)) {
        throwLastError();
    }
    FileStatus status;
    // FILETIME counts 100 ns steps from 1601-01-01 UTC.
    const std::int64_t ticks =
        (static_cast<std::int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime;
    status.modifiedMs = (ticks - 116444736000000000) / 10000;
    status.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.identity = std::to_string(info.dwVolumeSerialNumber) + ":" +
                      std::to_string((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                                     info.nFileIndexLow);
    return status;
}

std::size_t SharedReadFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + total;
        at.Offset = static_cast<DWORD>(position & 0xffffffffu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD chunk =
            static_cast<DWORD>(size - total > 0x40000000u ? 0x40000000u : size - total);
        DWORD got = 0;
        if (!ReadFile(m_handle, buffer + total, chunk, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            throwLastError();
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

#else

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
        throw std::runtime_error(kNotRegularFile);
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
            throw std::runtime_error(kNotRegularFile);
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

SharedReadFile::SharedReadFile(const std::string& path) : m_fd(openRegularFile(path)) {}

SharedReadFile::~SharedReadFile() {
    ::close(m_fd);
}

FileStatus SharedReadFile::status() const {
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        throwError(errno);
    }
    FileStatus status;
    status.modifiedMs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.identity = std::to_string(static_cast<std::uint64_t>(st.st_dev)) + ":" +
                      std::to_string(static_cast<std::uint64_t>(st.st_ino));
    return status;
}

std::size_t SharedReadFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got =
            ::pread(m_fd, buffer + total, size - total, static_cast<off_t>(offset + total));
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

#endif

std::unique_ptr<ReadableFile> SharedReadFile::open(const std::string& path) {
    return std::make_unique<SharedReadFile>(path);
}

} // namespace telvaro
