// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <cstdlib>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

namespace telvaro {

#ifdef _WIN32

std::filesystem::path nativePath(const std::string& path) {
    const int size = static_cast<int>(path.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), size, wide.data(), length);
    return wide;
}

std::string localPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

#else

std::filesystem::path nativePath(const std::string& path) {
    return path;
}

std::string localPath(const std::filesystem::path& path) {
    return path.string();
}

#endif

std::string folderOfPath(std::string_view path, char separator) {
    const std::size_t last = path.rfind(separator);
    if (last == std::string_view::npos || last == 0) {
        return {};
    }
    return std::string(path.substr(0, last));
}

std::string defaultRxLogPath() {
#ifdef _WIN32
    return "C:\\WSJT\\MAP65\\map65_rx.log";
#else
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/MAP65/map65_rx.log";
#endif
}

std::string userAppDataBase() {
#ifdef _WIN32
    char buffer[MAX_PATH + 1] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) {
        return {};
    }
    std::string base(buffer);
#else
    std::string base;
#ifdef __APPLE__
    if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/Library/Application Support";
    }
#else
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    }
#endif
#endif
    if (!base.empty() && base.back() == kPathSeparator) {
        base.pop_back();
    }
    return base;
}

} // namespace telvaro
