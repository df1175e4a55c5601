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

    WindowCaption Caption{"Telvaro"};
    /** At most 8 characters. */
    TextBox TBCallsign;
    /** At most 6 characters. */
    TextBox TBLocator;
    /** Never typed into: start-up and the file chooser set it. */
    TextBox TBRxLog;
    Button CBHelpCallsign{"?"};
    Button Command2{"?"};
    Button CBFicWsjtX;
    CheckBox CBAutoMon;
    CheckBox CBTrace;
    Label LViewTrace;
    Button CStart{kStartCaption};
    Pane TBLog;
    Pane TBSpots;

    Timer Timer1{kMonitorIntervalMs};
    Timer TimerSpots{0};
};

} // namespace telvaro
