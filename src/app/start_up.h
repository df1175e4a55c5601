// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "support/settings.h"

#include <string>

namespace telvaro {

class CheckBox;
class DataFolder;
class TextBox;
class Trace;
class WindowCaption;

/** The program's version, major.minor.revision: AppVersion. */
std::string appVersionText();

/**
 * The start-up sequence: the caption, the data folder, the stored settings
 * into the controls, and monitoring started when the settings ask for it.
 * Runs once, before the window shows. While it runs, loading() is true and
 * the check boxes' reactions leave the settings and the trace file alone.
 */
class StartUp {
public:
    /** The controls that start-up fills. */
    struct Controls {
        WindowCaption& caption;
        CheckBox& traceBox; // CBTrace
        TextBox& callsign;  // TBCallsign
        TextBox& locator;   // TBLocator
        TextBox& logPath;   // TBRxLog
        CheckBox& autoMon;  // CBAutoMon
    };

    /** The references must outlive the start-up. */
    StartUp(Controls controls, const DataFolder& dataFolder, const Settings& settings,
            const Trace& trace, std::string appVersion)
        : m_controls(controls), m_dataFolder(dataFolder), m_settings(settings), m_trace(trace),
          m_appVersion(std::move(appVersion)) {}

    void run();
    bool loading() const { return m_loading; }
    /**
     * What start-up found in config.ini, read once before the controls are
     * filled: filling the path box stores it, while the other settings are
     * still to be read.
     */
    const StoredSettings& stored() const { return m_stored; }

    /**
     * Raised once the settings are in the controls and before monitoring can
     * start: what an earlier run kept is to be taken up.
     */
    Signal<> restoreState;
    /** Raised when the settings ask for monitoring to start by itself. */
    Signal<> startMonitoring;

private:
    Controls m_controls;
    const DataFolder& m_dataFolder;
    const Settings& m_settings;
    StoredSettings m_stored;
    const Trace& m_trace;
    std::string m_appVersion;
    bool m_loading = false;
};

} // namespace telvaro
