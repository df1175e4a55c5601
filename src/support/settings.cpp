// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/settings.h"

#include "support/profile_file.h"

namespace telvaro {

namespace {

constexpr std::string_view kSection = "OPTIONS";

struct SettingRow {
    Setting setting;
    std::string_view key;
    /** Nothing: a new file goes without the key until it is set. */
    std::optional<std::string_view> whenCreated;
    /** Nothing: the receive log's usual place, which depends on the machine. */
    std::optional<std::string_view> whenMissing;
};

constexpr std::array<SettingRow, 11> kSettings{{
    {Setting::MonitorOnStartup, "MonitorOnStarup", "0", "?"},
    {Setting::Trace, "Trace", "0", "?"},
    {Setting::StationId, "MyStationId", "", "?"},
    {Setting::Locator, "MyLocator", "", "?"},
    {Setting::RxLog, "RxLog", "", std::nullopt},
    // Degrees above which the Moon counts as up where the operator is.
    {Setting::MoonHorizon, "MoonHorizon", std::nullopt, "0"},
    // Sharing starts off, and where WSJT-X's programs listen by default.
    {Setting::ShareDecodes, "ShareDecodes", std::nullopt, "0"},
    {Setting::ShareServer, "ShareServer", std::nullopt, "127.0.0.1"},
    {Setting::SharePort, "SharePort", std::nullopt, "2237"},
    {Setting::ShareTtl, "ShareTTL", std::nullopt, "1"},
    {Setting::ShareInterfaces, "ShareInterfaces", std::nullopt, ""},
}};

constexpr bool indexedBySetting() {
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        if (static_cast<std::size_t>(kSettings[i].setting) != i) {
            return false;
        }
    }
    return true;
}
static_assert(indexedBySetting(), "each row stands at the index of its setting");

const SettingRow& rowOf(Setting setting) {
    return kSettings[static_cast<std::size_t>(setting)];
}

} // namespace

Settings::Settings(std::string configFile, std::string defaultRxLog)
    : m_configFile(std::move(configFile)), m_defaultRxLog(std::move(defaultRxLog)) {}

std::string_view Settings::key(Setting setting) {
    return rowOf(setting).key;
}

std::string StoredSettings::read(Setting setting) const {
    const SettingRow& row = rowOf(setting);
    return profile::readValue(m_content, kSection, row.key,
                              row.whenMissing.value_or(m_defaultRxLog));
}

StoredSettings Settings::readAll() const {
    return StoredSettings(profile::readContent(m_configFile), m_defaultRxLog);
}

bool Settings::write(Setting setting, std::string_view value) const {
    return profile::writeFile(m_configFile, kSection, rowOf(setting).key, value);
}

bool Settings::create() const {
    bool written = true;
    for (const SettingRow& row : kSettings) {
        if (row.whenCreated) {
            written = write(row.setting, *row.whenCreated) && written;
        }
    }
    return written;
}

} // namespace telvaro
