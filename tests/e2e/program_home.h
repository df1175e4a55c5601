// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "temp_dir.h"

#include <filesystem>
#include <string>

namespace telvaro::test {

/**
 * The home folder a run of the built program gets: its settings under
 * config/Telvaro, MAP65's receive log beside them, and config.ini for an
 * automatic start with tracing as DL1XYZ in JO62QM.
 */
struct ProgramHome {
    explicit ProgramHome(const std::string& extraSettings = {}) {
        std::filesystem::create_directories(dataFolder);
        writeConfig(log, extraSettings);
    }

    /** config.ini watching the receive log at logPath, with settings of its own after. */
    void writeConfig(const std::string& logPath, const std::string& extraSettings = {}) const {
        writeFile(dataFolder + "/config.ini", "[OPTIONS]\nMonitorOnStarup=1\nTrace=1\n"
                                              "MyStationId=DL1XYZ\nMyLocator=JO62QM\nRxLog=" +
                                                  logPath + "\n" + extraSettings);
    }

    TempDir home;
    const std::string configHome = home.file("config");
    const std::string dataFolder = configHome + "/Telvaro";
    const std::string log = home.file("map65_rx.log");
    const std::string state = dataFolder + "/state.txt";
    const std::string trace = dataFolder + "/Trace.txt";
};

} // namespace telvaro::test
