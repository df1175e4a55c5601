// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shared_read_file.h"

#include <stdexcept>

#include <windows.h>

namespace telvaro {

namespace {

HANDLE handleOf(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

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
        throw std::runtime_error(SharedReadFile::kNotRegularFile);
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
        throw std::runtime_error(SharedReadFile::kNotRegularFile);
    }
    return handle;
}

} // namespace

SharedReadFile::SharedReadFile(const std::string& path)
    : m_file(reinterpret_cast<std::intptr_t>(openRegularFile(path))) {}

SharedReadFile::~SharedReadFile() {
    CloseHandle(handleOf(m_file));
}

FileStatus SharedReadFile::status() const {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handleOf(m_file), &info)) {
        throwLastError();
    }
    FileStatus status;
    // FILETIME counts 100 ns steps from 1601-01-01 UTC.
    const std::int64_t ticks =
        (static_cast<std::int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime;
    status.modified = UtcTime{std::chrono::milliseconds{(ticks - 116444736000000000) / 10000}};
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
        if (!ReadFile(handleOf(m_file), buffer + total, chunk, &got, &at)) {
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

} // namespace telvaro
