// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/data_folder.h"

#include "platform/paths.h"
#include "support/settings.h"

#include <filesystem>

namespace telvaro {

DataFolder::DataFolder(const std::string& base)
    : m_path(base + kPathSeparator + "Telvaro"),
      m_configFile(m_path + kPathSeparator + "config.ini"),
      m_traceFile(m_path + kPathSeparator + "Trace.txt"),
      m_oldTraceFile(m_path + kPathSeparator + "Trace.1.txt"),
      m_stateFile(m_path + kPathSeparator + "state.txt") {}

bool DataFolder::create() const {
    // The parents too: on a fresh account even ~/.config may not exist yet.
    std::error_code ec;
    std::filesystem::create_directories(nativePath(m_path), ec);
    return std::filesystem::is_directory(nativePath(m_path), ec);
}

bool DataFolder::prepare(const Settings& settings) const {
    if (!create()) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::file_status config =
        std::filesystem::status(nativePath(m_configFile), ec);
    if (std::filesystem::is_regular_file(config)) {
        return true;
    }
    // Only a file that is surely missing is made; nothing else there is written over.
    return config.type() == std::filesystem::file_type::not_found && settings.create();
}

} // namespace telvaro
