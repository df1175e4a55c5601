// SPDX-License-Identifier: GPL-3.0-or-later
#include "telvaro_harness.h"

#include "app/state_file.h"
#include "base/text.h"
#include "support/profile_file.h"

#include <filesystem>

namespace telvaro::test {

std::string TelvaroHarness::keptLine() const {
    const auto state = StateFile(stateFile()).read().state;
    return state && state->place ? std::string(trimSpaces(state->place->place.kept()))
                                 : std::string();
}

std::vector<std::string> TelvaroHarness::waitingReports() const {
    std::vector<std::string> reports;
    if (const auto state = StateFile(stateFile()).read().state) {
        for (const SpotQueue::Report& report : state->reports) {
            reports.push_back(report.report);
        }
    }
    return reports;
}

std::string TelvaroHarness::stored(Setting setting) const {
    return profile::readFile(configFile(), "OPTIONS", Settings::key(setting), "<missing>");
}

void TelvaroHarness::writeConfig(const std::string& content) {
    std::filesystem::create_directories(dataFolder());
    writeFile(configFile(), content);
}

void TelvaroHarness::writeAutoStartConfig(const std::string& callsign, const std::string& locator) {
    writeConfig("[OPTIONS]\nMonitorOnStarup=1\nTrace=1\nMyStationId=" + callsign +
                "\nMyLocator=" + locator + "\nRxLog=" + logFile() + "\n");
}

void TelvaroHarness::close() {
    m_app->windowClosing({100, 100, 640, 480, 0});
    kill();
}

void TelvaroHarness::kill() {
    timers.detachAll();
    m_app.reset();
}

Telvaro& TelvaroHarness::start(PathLetterCase pathCase) {
    Environment env{clock, dialogs, shell, *m_sender, random, *localText};
    env.appDataBase = appDataBase();
    env.programFolder = dir.path().string();
    env.documentsFolder = documentsFolder();
    env.spotHost = spotHost;
    env.defaultRxLog = defaultRxLog;
    env.pathCase = pathCase;
    env.background = background;
    env.openLog = openLog;
    env.dataFolderWrites = dataFolderWrites;
    env.shareChannel = otherChannel != nullptr ? otherChannel : &channel;
    m_app = std::make_unique<Telvaro>(std::move(env));
    timers.attach(m_app->form().Timer1);
    timers.attach(m_app->form().TimerSpots);
    timers.attach(m_app->form().TimerShare);
    m_app->load();
    return *m_app;
}

} // namespace telvaro::test
