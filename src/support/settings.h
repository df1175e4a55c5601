#pragma once

#include <string>
#include <string_view>

namespace telvaro {

// The keys of section OPTIONS, spelled as files in the field already have them.
inline constexpr const char* kMonitorOnStartupKey = "MonitorOnStarup";
inline constexpr const char* kTraceKey = "Trace";
inline constexpr const char* kStationIdKey = "MyStationId";
inline constexpr const char* kLocatorKey = "MyLocator";
inline constexpr const char* kRxLogKey = "RxLog";

/** Section OPTIONS of config.ini, read and written one key at a time. */
class Settings {
public:
    explicit Settings(std::string configFile) : m_configFile(std::move(configFile)) {}

    std::string read(std::string_view key, std::string_view defaultValue) const;
    /** A write that fails is ignored: the setting is simply not stored. */
    void write(std::string_view key, std::string_view value) const;

private:
    std::string m_configFile;
};

} // namespace telvaro
