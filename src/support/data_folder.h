#pragma once

#include <string>

namespace telvaro {

/** The separator of this system's paths: "\" on Windows, "/" elsewhere. */
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

/**
 * The user's application-data base folder: %APPDATA% on Windows,
 * ~/Library/Application Support on macOS, $XDG_CONFIG_HOME or ~/.config
 * elsewhere. Empty when it cannot be found.
 */
std::string userAppDataBase();

/** The program's own folder under the application-data base, and its files. */
class DataFolder {
public:
    /** base: the application-data folder, without a trailing separator. */
    explicit DataFolder(const std::string& base);

    const std::string& path() const { return m_path; }
    const std::string& configFile() const { return m_configFile; }
    const std::string& traceFile() const { return m_traceFile; }

    /** Creates the folder when missing; false when it could not be made. */
    bool create() const;

    /** Creates the folder, and config.ini with its five keys when it does not exist. */
    void prepare() const;

private:
    std::string m_path;
    std::string m_configFile;
    std::string m_traceFile;
};

} // namespace telvaro
