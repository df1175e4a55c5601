// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace telvaro {

class Activity;
class Button;
class Dialogs;
class Pane;
class TextBox;
class Timer;
class Trace;

inline constexpr const char* kBadCallsignMessage = "You must enter a valid callsign";
inline constexpr const char* kBadLocatorMessage =
    "You must enter a valid locator/grid square, 6 characters long (JM19HN, EM23LA...)";
inline constexpr const char* kNoticeLine =
    "Please notice that Telvaro only sends spots for CQ and QRZ messages.";

/**
 * Switches monitoring on and off. The caption of CStart is the state; the
 * identity boxes are locked while monitoring runs, so every report of a run
 * carries the callsign and locator that passed the checks. Stopping resets
 * nothing: the marker, the register and the queue carry on.
 */
class MonitoringControl {
public:
    /**
     * startButton: CStart; callsign, locator: the identity boxes, checked at
     * the start and locked while monitoring runs; logPath: TBRxLog, traced at
     * the start; lookTimer: Timer1; spotsPane: TBSpots, which gets the notice.
     * All references must outlive the control.
     */
    MonitoringControl(Button& startButton, TextBox& callsign, TextBox& locator,
                      const TextBox& logPath, Timer& lookTimer, Pane& spotsPane, const Trace& trace,
                      Dialogs& dialogs, Activity& activity);

    /** The Click reaction of CStart. */
    void startStop();
    /** A look at the log met an error it cannot get past: monitoring goes off, saying why. */
    void stopAfterError(const std::string& description);

private:
    void start();
    void stop();

    Button& m_startButton;
    TextBox& m_callsign;
    TextBox& m_locator;
    const TextBox& m_logPath;
    Timer& m_lookTimer;
    Pane& m_spotsPane;
    const Trace& m_trace;
    Dialogs& m_dialogs;
    Activity& m_activity;
};

} // namespace telvaro
