// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/context.h"

#include <string>

namespace telvaro {

class Activity;
class Dialogs;
class LineSink;
class Schedule;
class Trace;

inline constexpr const char* kBadCallsignMessage = "You must enter a valid callsign";
inline constexpr const char* kBadLocatorMessage =
    "You must enter a valid locator/grid square, 6 characters long (JM19HN, EM23LA...)";
inline constexpr const char* kNoticeLine =
    "Please notice that Telvaro only sends spots for CQ and QRZ messages.";

/**
 * The window's part in monitoring: the start button, which shows the state,
 * and the settings a start checks and traces.
 */
class MonitoringPanel {
public:
    /**
     * Shows monitoring running or not: the button's caption, and the identity
     * boxes locked while it runs.
     */
    virtual void showRunning(bool running) = 0;
    virtual std::string callsign() const = 0;
    virtual std::string locator() const = 0;
    virtual std::string logPath() const = 0;

protected:
    ~MonitoringPanel() = default;
};

/**
 * Switches monitoring on and off, and knows which it is: the panel only
 * shows it, so no caption, however worded, decides. The identity boxes are locked while
 * monitoring runs, so every report of a run carries the callsign and locator
 * that passed the checks. Stopping resets nothing: the marker, the register
 * and the queue carry on.
 */
class MonitoringControl {
public:
    /**
     * lookSchedule: the reader's, on while monitoring runs; spotsPane: gets
     * the notice at each start. All references must outlive the control.
     */
    MonitoringControl(MonitoringPanel& panel, Schedule& lookSchedule, LineSink& spotsPane,
                      const Context& context, Dialogs& dialogs);

    /** The Click reaction of CStart. */
    void startStop();
    bool running() const { return m_running; }
    /** A look at the log met an error it cannot get past: monitoring goes off, saying why. */
    void stopAfterError(const std::string& description);

private:
    void start();
    void stop();

    MonitoringPanel& m_panel;
    Schedule& m_lookSchedule;
    LineSink& m_spotsPane;
    const Trace& m_trace;
    Dialogs& m_dialogs;
    Activity& m_activity;
    bool m_running = false;
};

} // namespace telvaro
