#include "support/data_folder.h"

#include "platform/paths.h"
#include "support/settings.h"

#include <filesystem>

namespace telvaro {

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

void DataFolder::prepare(const Settings& settings) const {
    // A folder that cannot be made shows later: the settings then read as
    // their defaults and are not stored, which start-up can live with.
    create();
    std::error_code ec;
    if (std::filesystem::exists(m_configFile, ec) || ec) {
        return;
    }
    settings.create();
}

} // namespace telvaro
