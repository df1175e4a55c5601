#pragma once

namespace telvaro {

class Dialogs;
class Form;
class Panes;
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
    /** All references must outlive the control. */
    MonitoringControl(Form& form, const Trace& trace, Panes& panes, Dialogs& dialogs)
        : m_form(form), m_trace(trace), m_panes(panes), m_dialogs(dialogs) {}

    /** The Click reaction of CStart. */
    void startStop();
    void stop();

private:
    void start();

    Form& m_form;
    const Trace& m_trace;
    Panes& m_panes;
    Dialogs& m_dialogs;
};

} // namespace telvaro
