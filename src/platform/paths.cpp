#include "platform/paths.h"

#include <cstdlib>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

namespace telvaro {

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
