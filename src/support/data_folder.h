// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace telvaro {

class Settings;

/** The program's own folder under the application-data base, and its files. */
class DataFolder {
public:
    /** base: the application-data folder, without a trailing separator. */
    explicit DataFolder(const std::string& base);

    const std::string& path() const { return m_path; }
    const std::string& configFile() const { return m_configFile; }
    const std::string& traceFile() const { return m_traceFile; }
    /** Where the trace file goes once it is full, replacing the one before. */
    const std::string& oldTraceFile() const { return m_oldTraceFile; }
    /** Where the program keeps its state between runs. */
    const std::string& stateFile() const { return m_stateFile; }

    /** Creates the folder when missing; false when it could not be made. */
    bool create() const;

    /**
     * Creates the folder, and config.ini with the values of a new file when
     * it does not exist. The settings must be those of configFile(). False
     * when the folder or the file is missing afterwards, or the file could
     * not be looked up (then it is not written over).
     */
    bool prepare(const Settings& settings) const;

private:
    std::string m_path;
    std::string m_configFile;
    std::string m_traceFile;
    std::string m_oldTraceFile;
    std::string m_stateFile;
};

} // namespace telvaro
