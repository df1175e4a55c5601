#include "app/settings_reactions.h"

#include "core/station_identity.h"
#include "form/controls.h"
#include "platform/local_text.h"
#include "support/settings.h"
#include "support/trace.h"

namespace telvaro {

// Settings writes that fail are ignored: the control keeps what the operator
// gave it, and only the next start misses the value.

void SettingsReactions::autoMonClicked() {
    if (m_loading()) {
        return;
    }
    m_settings.write(Setting::MonitorOnStartup, m_controls.autoMon.checked() ? "1" : "0");
}

void SettingsReactions::traceClicked() {
    if (m_loading()) {
        return;
    }
    if (!m_controls.traceBox.checked()) {
        m_settings.write(Setting::Trace, "0");
        return;
    }
    m_trace.discard();
    m_settings.write(Setting::Trace, "1");
    m_trace.write(m_controls.caption.text());
}

void SettingsReactions::callsignLeft() {
    m_controls.callsign.setText(m_localText.toUpper(m_controls.callsign.text()));
    m_settings.write(Setting::StationId, m_controls.callsign.text());
}

void SettingsReactions::locatorLeft() {
    m_controls.locator.setText(m_localText.toUpper(m_controls.locator.text()));
    if (isGrid6(m_controls.locator.text())) {
        m_settings.write(Setting::Locator, m_controls.locator.text());
    }
}

void SettingsReactions::rxLogChanged() {
    if (m_pathCase == PathLetterCase::Upper) {
        // A real change runs this reaction once more, nested; that run finds
        // the text in upper case already.
        m_controls.logPath.setText(m_localText.toUpper(m_controls.logPath.text()));
    }
    m_settings.write(Setting::RxLog, m_controls.logPath.text());
}

} // namespace telvaro
