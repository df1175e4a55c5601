#include "support/data_folder.h"

#include "support/settings.h"

#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

namespace telvaro {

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

DataFolder::DataFolder(const std::string& base)
    : m_path(base + kPathSeparator + "Telvaro"),
      m_configFile(m_path + kPathSeparator + "config.ini"),
      m_traceFile(m_path + kPathSeparator + "Trace.txt") {}

bool DataFolder::create() const {
    // The parents too: on a fresh account even ~/.config may not exist yet.
    std::error_code ec;
    std::filesystem::create_directories(m_path, ec);
    return std::filesystem::is_directory(m_path, ec);
}

void DataFolder::prepare() const {
    create();
    std::error_code ec;
    if (std::filesystem::exists(m_configFile, ec) || ec) {
        return;
    }
    Settings settings(m_configFile);
    settings.write(kMonitorOnStartupKey, "0");
    settings.write(kTraceKey, "0");
    settings.write(kStationIdKey, "");
    settings.write(kLocatorKey, "");
    settings.write(kRxLogKey, "");
}

} // namespace telvaro
