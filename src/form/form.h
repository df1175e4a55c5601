// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "form/controls.h"
#include "form/timer.h"

#include <string>

namespace telvaro {

inline constexpr const char* kStartCaption = "&Start monitoring";
inline constexpr const char* kStopCaption = "&Stop monitoring";
inline constexpr std::int64_t kMonitorIntervalMs = 15000;

/**
 * The one window, Form1, as the logic sees it: the controls it reads and
 * changes by name, and the two timers. Created in the state the window shows
 * before start-up fills it.
 */
class Form {
public:
    /** text: how the boxes count characters; it must outlive the form. */
    explicit Form(const LocalText& text = asciiText());
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // The names are the ones the project's documents and the window's form
    // file give the controls; the comment beside each says what it is.
    WindowCaption Caption{"Telvaro"}; // the window's title
    /** The operator's callsign; at most 8 characters. */
    TextBox TBCallsign;
    /** The operator's locator; at most 6 characters. */
    TextBox TBLocator;
    /** The receive log's path. Never typed into: start-up and the file chooser set it. */
    TextBox TBRxLog;
    Button CBHelpCallsign{"?"};   // the callsign's help button
    Button Command2{"?"};         // the locator's help button, which may open the map page
    Button CBFicWsjtX;            // the folder button that chooses the receive log
    CheckBox CBAutoMon;           // "Start monitoring on program startup"
    CheckBox CBTrace;             // "Write tracefile"
    Label LViewTrace;             // "View it": opens the data folder
    Button CStart{kStartCaption}; // starts and stops monitoring
    Pane TBLog;                   // "Raw messages received": the log lines of each look
    Pane TBSpots;                 // "DX spots sent to ...": one line per report made

    Timer Timer1{kMonitorIntervalMs}; // the look at the receive log, every 15 seconds
    Timer TimerSpots{0};              // the dispatch of waiting reports, after a random delay
    Timer TimerShare{15000};          // the heartbeat of the decodes shared
};

} // namespace telvaro
