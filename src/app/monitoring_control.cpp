#include "app/monitoring_control.h"

#include "form/form.h"
#include "platform/dialogs.h"
#include "core/station_identity.h"
#include "support/panes.h"
#include "support/trace.h"

namespace telvaro {

void MonitoringControl::startStop() {
    if (m_form.CStart.caption() == kStartCaption) {
        start();
    } else {
        stop();
    }
}

void MonitoringControl::stop() {
    m_trace.write("Stop monitoring");
    m_form.CStart.setCaption(kStartCaption);
    m_form.TBCallsign.setEnabled(true);
    m_form.TBLocator.setEnabled(true);
    m_form.Timer1.setEnabled(false);
}

void MonitoringControl::start() {
    // Only the length is checked: blanks count.
    if (m_form.TBCallsign.text().size() < 3) {
        m_dialogs.showMessage(kBadCallsignMessage);
        return;
    }
    if (!isGrid6(m_form.TBLocator.text())) {
        m_dialogs.showMessage(kBadLocatorMessage);
        return;
    }
    m_trace.write("Start monitoring. Callsign=" + m_form.TBCallsign.text() +
                  " Locator=" + m_form.TBLocator.text() + " RxLog=" + m_form.TBRxLog.text());
    m_panes.appendSpotLog(kNoticeLine);
    m_form.CStart.setCaption(kStopCaption);
    m_form.TBCallsign.setEnabled(false);
    m_form.TBLocator.setEnabled(false);
    m_trace.write("Monitoring started");
    // The first look at the log comes one interval from now.
    m_form.Timer1.setEnabled(true);
}

} // namespace telvaro
