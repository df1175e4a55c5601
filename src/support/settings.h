// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace telvaro {

/**
 * The settings of section OPTIONS in config.ini: the five of every file,
 * then the operator's horizon for the Moon and those of sharing the
 * decodes, which a file gets once they are set.
 */
enum class Setting {
    MonitorOnStartup,
    Trace,
    StationId,
    Locator,
    RxLog,
    MoonHorizon,
    ShareDecodes,
    ShareServer,
    SharePort,
    ShareTtl,
    ShareInterfaces,
};

/**
 * The settings as one read of config.ini found them: each stored value, or
 * the setting's default when the key or the file is missing.
 */
class StoredSettings {
public:
    /** Nothing read: every key as missing. */
    StoredSettings() = default;
    std::string read(Setting setting) const;

private:
    friend class Settings;
    StoredSettings(std::string content, const std::string& defaultRxLog)
        : m_content(std::move(content)), m_defaultRxLog(defaultRxLog) {}

    std::string m_content;
    std::string m_defaultRxLog;
};

/**
 * Section OPTIONS of config.ini, read whole and written one key at a time. Every
 * key, the value a new file gets and the value a missing key reads as stand
 * in one table, in the order a new file receives them.
 */
class Settings {
public:
    /** defaultRxLog: what a missing RxLog key reads as, the receive log's usual place. */
    Settings(std::string configFile, std::string defaultRxLog);

    /** The key as config.ini spells it ("MonitorOnStarup", as files in the field have it). */
    static std::string_view key(Setting setting);

    /**
     * Every setting in one read of the file, so that no read meets a write:
     * a write replaces the file, and on Windows a file being replaced cannot
     * be opened meanwhile (the read would give the defaults).
     */
    StoredSettings readAll() const;
    /** False when the file could not be written. */
    bool write(Setting setting, std::string_view value) const;
    /**
     * Writes the values of a new file, every key of the five in the table's
     * order. False when a key could not be written.
     */
    bool create() const;

    const std::string& configFile() const { return m_configFile; }

private:
    std::string m_configFile;
    std::string m_defaultRxLog;
};

} // namespace telvaro
