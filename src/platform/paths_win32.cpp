// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <shlobj.h>
#include <windows.h>

namespace telvaro {

const char kPathSeparator = '\\';
const PathLetterCase kNativePathLetterCase = PathLetterCase::Upper;
const std::string_view kNativeLineEnding = "\r\n";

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

std::string defaultRxLogPath() {
    return "C:\\WSJT\\MAP65\\map65_rx.log";
}

std::string systemAppDataBase() {
    char buffer[MAX_PATH + 1] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) {
        return {};
    }
    return buffer;
}

} // namespace telvaro
