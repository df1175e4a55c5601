#include "platform/shared_read_file.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace telvaro {

#ifdef _WIN32

namespace {

[[noreturn]] void throwLastError() {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

} // namespace

FileStatus fileStatus(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        throwLastError();
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw std::system_error(ERROR_ACCESS_DENIED, std::system_category());
    }
    FileStatus status;
    // FILETIME counts 100 ns steps from 1601-01-01 UTC.
    const std::int64_t ticks =
        (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    status.modifiedMs = (ticks - 116444736000000000) / 10000;
    status.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return status;
}

SharedReadFile::SharedReadFile(const std::string& path)
    : m_handle(CreateFileA(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (m_handle == INVALID_HANDLE_VALUE) {
        throwLastError();
    }
}

SharedReadFile::~SharedReadFile() {
    CloseHandle(m_handle);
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

FileStatus fileStatus(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        throw std::system_error(errno, std::generic_category());
    }
    if (S_ISDIR(st.st_mode)) {
        throw std::system_error(EISDIR, std::generic_category());
    }
    FileStatus status;
    status.modifiedMs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    status.size = static_cast<std::uint64_t>(st.st_size);
    return status;
}

SharedReadFile::SharedReadFile(const std::string& path)
    : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_fd < 0) {
        throw std::system_error(errno, std::generic_category());
    }
}

SharedReadFile::~SharedReadFile() {
    ::close(m_fd);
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
            throw std::system_error(errno, std::generic_category());
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

#endif

} // namespace telvaro
