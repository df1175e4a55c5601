// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include "platform/paths.h"

#include <cstdio>
#include <string>

#include <windows.h>

namespace telvaro {

namespace {

/**
 * The folder's path as the system resolves it (drive letters, short names,
 * links), in capitals: one name for every way of writing the same folder.
 */
std::wstring finalPath(const std::string& folder) {
    const HANDLE handle = CreateFileW(nativePath(folder).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, path.data(), MAX_PATH + 1, 0);
    if (length > MAX_PATH) {
        path.resize(length);
        length = GetFinalPathNameByHandleW(handle, path.data(), length + 1, 0);
    }
    CloseHandle(handle);
    if (length == 0 || length > path.size()) {
        return {};
    }
    path.resize(length);
    CharUpperBuffW(path.data(), length);
    return path;
}

} // namespace

FolderLock::~FolderLock() {
    if (m_holder != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(m_holder));
    }
}

FolderLock::Result FolderLock::take() {
    if (m_holder != -1) {
        return Result::Taken;
    }
    const std::wstring path = finalPath(m_folder);
    if (path.empty()) {
        return Result::Unavailable;
    }
    // A mutex's name may hold no backslash: the path goes in as a digest (FNV-1a, 64 bits).
    std::uint64_t digest = 14695981039346656037ull;
    for (const wchar_t c : path) {
        digest = (digest ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\Telvaro-folder-%016llx",
                  static_cast<unsigned long long>(digest));
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (mutex == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED ? Result::HeldElsewhere : Result::Unavailable;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return Result::HeldElsewhere;
    }
    m_holder = reinterpret_cast<std::intptr_t>(mutex);
    return Result::Taken;
}

} // namespace telvaro
