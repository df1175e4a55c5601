// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/monitoring_control.h"

#include "core/activity.h"
#include "core/station_identity.h"
#include "form/controls.h"
#include "form/form.h"
#include "form/panes.h"
#include "form/timer.h"
#include "platform/dialogs.h"
#include "support/trace.h"

namespace telvaro {

MonitoringControl::MonitoringControl(Button& startButton, TextBox& callsign, TextBox& locator,
                                     const TextBox& logPath, Timer& lookTimer, Pane& spotsPane,
                                     const Trace& trace, Dialogs& dialogs, Activity& activity)
    : m_startButton(startButton), m_callsign(callsign), m_locator(locator), m_logPath(logPath),
      m_lookTimer(lookTimer), m_spotsPane(spotsPane), m_trace(trace), m_dialogs(dialogs),
      m_activity(activity) {}

void MonitoringControl::startStop() {
    if (m_startButton.caption() == kStartCaption) {
        start();
    } else {
        stop();
    }
}

void MonitoringControl::stopAfterError(const std::string& description) {
    // The tick has stopped for good, so the window says so instead of
    // leaving "Stop monitoring" on the button.
    stop();
    m_activity.monitoringFailed(description);
}

void MonitoringControl::stop() {
    m_trace.write("Stop monitoring");
    m_startButton.setCaption(kStartCaption);
    m_callsign.setEnabled(true);
    m_locator.setEnabled(true);
    m_lookTimer.setEnabled(false);
    m_activity.monitoringStopped();
}

void MonitoringControl::start() {
    // The rule a caller's callsign must pass, so that every report carries
    // twelve fields of plain capitals, digits and "/"; no callsign is shorter
    // than three characters.
    if (m_callsign.text().size() < 3 || !isCallsign(m_callsign.text())) {
        m_dialogs.showMessage(kBadCallsignMessage);
        return;
    }
    if (!isGrid6(m_locator.text())) {
        m_dialogs.showMessage(kBadLocatorMessage);
        return;
    }
    m_trace.write("Start monitoring. Callsign=" + m_callsign.text() +
                  " Locator=" + m_locator.text() + " RxLog=" + m_logPath.text());
    appendPaneLine(m_spotsPane, kNoticeLine);
    m_startButton.setCaption(kStopCaption);
    m_callsign.setEnabled(false);
    m_locator.setEnabled(false);
    m_trace.write("Monitoring started");
    // The first look at the log comes one interval from now.
    m_lookTimer.setEnabled(true);
    m_activity.monitoringStarted();
}

} // namespace telvaro
