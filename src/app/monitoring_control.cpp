// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/monitoring_control.h"

#include "core/station_identity.h"
#include "ports/dialogs.h"
#include "ports/line_sink.h"
#include "ports/schedule.h"
#include "status/activity.h"
#include "support/trace.h"

namespace telvaro {

MonitoringControl::MonitoringControl(MonitoringPanel& panel, Schedule& lookSchedule,
                                     LineSink& spotsPane, const Context& context, Dialogs& dialogs)
    : m_panel(panel), m_lookSchedule(lookSchedule), m_spotsPane(spotsPane), m_trace(context.trace),
      m_dialogs(dialogs), m_activity(context.activity) {}

void MonitoringControl::startStop() {
    if (m_running) {
        stop();
    } else {
        start();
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
    m_running = false;
    m_panel.showRunning(false);
    m_lookSchedule.setEnabled(false);
    m_activity.monitoringStopped();
}

void MonitoringControl::start() {
    const std::string callsign = m_panel.callsign();
    const std::string locator = m_panel.locator();
    // The rule a caller's callsign must pass, so that every report carries
    // twelve fields of plain capitals, digits and "/"; no callsign is shorter
    // than three characters.
    if (callsign.size() < 3 || !isCallsign(callsign)) {
        m_dialogs.showMessage(kBadCallsignMessage);
        return;
    }
    if (!isGrid6(locator)) {
        m_dialogs.showMessage(kBadLocatorMessage);
        return;
    }
    m_trace.write("Start monitoring. Callsign=" + callsign + " Locator=" + locator +
                  " RxLog=" + m_panel.logPath());
    m_spotsPane.appendLine(kNoticeLine);
    m_running = true;
    m_panel.showRunning(true);
    m_trace.write("Monitoring started");
    // The first look at the log comes one interval from now.
    m_lookSchedule.setEnabled(true);
    m_activity.monitoringStarted();
}

} // namespace telvaro
