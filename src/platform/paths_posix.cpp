// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <cstdlib>

namespace telvaro {

const char kPathSeparator = '/';
const PathLetterCase kNativePathLetterCase = PathLetterCase::AsChosen;
const std::string_view kNativeLineEnding = "\n";

std::filesystem::path nativePath(const std::string& path) {
    return path;
}

std::string localPath(const std::filesystem::path& path) {
    return path.string();
}

std::string defaultRxLogPath() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/MAP65/map65_rx.log";
}

std::string systemAppDataBase() {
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
    return base;
}

} // namespace telvaro
