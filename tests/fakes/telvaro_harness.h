// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/telvaro.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "manual_timer_driver.h"
#include "temp_dir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace telvaro::test {

/**
 * The whole program on a temporary application-data folder, with a hand-set
 * clock, virtual time for its timers and scripted dialogs. Reports go to
 * `sender` unless another sender is handed in.
 */
class TelvaroHarness {
public:
    explicit TelvaroHarness(DatagramSender* otherSender = nullptr)
        : m_sender(otherSender != nullptr ? otherSender : &sender) {}
    /** The file chooser moves the current folder into dir; move it back before dir goes. */
    ~TelvaroHarness() { std::filesystem::current_path(m_savedCurrentPath); }
    TelvaroHarness(const TelvaroHarness&) = delete;
    TelvaroHarness& operator=(const TelvaroHarness&) = delete;

    std::string appDataBase() const { return dir.path().string(); }
    std::string dataFolder() const { return (dir.path() / "Telvaro").string(); }
    std::string configFile() const { return (dir.path() / "Telvaro" / "config.ini").string(); }
    std::string traceFile() const { return (dir.path() / "Telvaro" / "Trace.txt").string(); }
    std::string logFile() const { return dir.file("map65_rx.log"); }
    /** The operator's documents folder as the program is told it; it need not exist. */
    std::string documentsFolder() const { return dir.file("Documents"); }

    /** A setting as config.ini holds it now, or "<missing>". */
    std::string stored(Setting setting) const;

    /** Writes config.ini (making the data folder) before the program starts. */
    void writeConfig(const std::string& content);
    /** A config.ini for an automatic start with tracing, watching logFile(). */
    void writeAutoStartConfig(const std::string& callsign = "DL1XYZ",
                              const std::string& locator = "JO62QM");

    std::string stateFile() const { return (dir.path() / "Telvaro" / "state.txt").string(); }
    /**
     * The line the reader's place follows, trimmed, as the state file keeps
     * it; empty while it keeps none.
     */
    std::string keptLine() const;
    /** The reports waiting, oldest first, as the state file keeps them. */
    std::vector<std::string> waitingReports() const;

    /** Creates the program, attaches its timers to virtual time and runs start-up. */
    Telvaro& start(PathLetterCase pathCase = PathLetterCase::AsChosen);
    /** The window closes: the program keeps its state and ends. */
    void close();
    /**
     * Ends the program at once, as SIGKILL or a power cut does: nothing is
     * written on the way out. start() then runs it again on the same folder.
     */
    void kill();

    Telvaro& app() { return *m_app; }
    Form& form() { return m_app->form(); }

    TempDir dir;
    FakeClock clock;
    ManualTimerDriver timers{&clock};
    ScriptedDialogs dialogs;
    RecordingShell shell;
    RecordingSender sender;
    /** Where the decodes are shared, once the settings turn that on. */
    RecordingChannel channel;
    /** Another channel to share them through (a real socket), set before start(). */
    MessageChannel* otherChannel = nullptr;
    ScriptedRandom random;
    /** The spot service's host the program is built for; set it before start(). */
    std::string spotHost = "spots.example.org";
    /** The receive log's usual place on this system, as the program is told it. */
    std::string defaultRxLog = "/opt/MAP65/map65_rx.log";
    /** How the program counts and upper-cases characters; the ASCII rules unless a test sets it. */
    const LocalText* localText = &asciiText();
    /** Where and how the program reads the receive log; at once, from the real files, unless set.
     */
    Background* background = &inlineBackground();
    OpenFile openLog = SharedReadFile::open;
    /** Where the program writes its data folder's files; at once unless set. */
    Background* dataFolderWrites = &inlineBackground();

private:
    std::filesystem::path m_savedCurrentPath = std::filesystem::current_path();
    DatagramSender* m_sender;
    std::unique_ptr<Telvaro> m_app;
};

} // namespace telvaro::test
