#include "app/settings_reactions.h"

#include "form/form.h"
#include "platform/text.h"
#include "core/station_identity.h"
#include "support/settings.h"
#include "support/trace.h"

namespace telvaro {

void SettingsReactions::connect() {
    m_form.CBAutoMon.click.connect([this] { autoMonClicked(); });
    m_form.CBTrace.click.connect([this] { traceClicked(); });
    m_form.TBCallsign.lostFocus.connect([this] { callsignLeft(); });
    m_form.TBLocator.lostFocus.connect([this] { locatorLeft(); });
    m_form.TBRxLog.change.connect([this] { rxLogChanged(); });
}

void SettingsReactions::autoMonClicked() {
    if (m_loading) {
        return;
    }
    m_settings.write(kMonitorOnStartupKey, m_form.CBAutoMon.checked() ? "1" : "0");
}

void SettingsReactions::traceClicked() {
    if (m_loading) {
        return;
    }
    if (!m_form.CBTrace.checked()) {
        m_settings.write(kTraceKey, "0");
        return;
    }
    m_trace.discard();
    m_settings.write(kTraceKey, "1");
    m_trace.write(m_form.caption());
}

void SettingsReactions::callsignLeft() {
    m_form.TBCallsign.setText(toUpperAscii(m_form.TBCallsign.text()));
    m_settings.write(kStationIdKey, m_form.TBCallsign.text());
}

void SettingsReactions::locatorLeft() {
    m_form.TBLocator.setText(toUpperAscii(m_form.TBLocator.text()));
    if (isGrid6(m_form.TBLocator.text())) {
        m_settings.write(kLocatorKey, m_form.TBLocator.text());
    }
}

void SettingsReactions::rxLogChanged() {
    if (m_pathCase == PathLetterCase::Upper) {
        // A real change runs this reaction once more, nested; that run finds
        // the text in upper case already.
        m_form.TBRxLog.setText(toUpperAscii(m_form.TBRxLog.text()));
    }
    m_settings.write(kRxLogKey, m_form.TBRxLog.text());
}

} // namespace telvaro
