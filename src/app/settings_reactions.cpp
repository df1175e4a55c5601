// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_reactions.h"

#include "core/station_identity.h"
#include "form/controls.h"
#include "ports/local_text.h"
#include "support/folder_writes.h"
#include "support/settings.h"
#include "support/trace.h"

namespace telvaro {

void SettingsReactions::store(Setting setting, std::string_view value) const {
    // A write that fails is not shown: the control keeps what the operator
    // gave it, and only the next start misses the value.
    m_writes.add([settings = m_settings, setting, value = std::string(value)] {
        settings.write(setting, value);
    });
}

void SettingsReactions::autoMonClicked() {
    if (m_loading()) {
        return;
    }
    store(Setting::MonitorOnStartup, m_controls.autoMon.checked() ? "1" : "0");
}

void SettingsReactions::traceClicked() {
    if (m_loading()) {
        return;
    }
    if (!m_controls.traceBox.checked()) {
        store(Setting::Trace, "0");
        return;
    }
    // An old trace file that cannot be deleted is continued instead.
    m_trace.discard();
    store(Setting::Trace, "1");
    m_trace.write(m_controls.caption.text());
}

void SettingsReactions::callsignLeft() {
    m_controls.callsign.setText(m_localText.toUpper(m_controls.callsign.text()));
    store(Setting::StationId, m_controls.callsign.text());
}

void SettingsReactions::locatorLeft() {
    m_controls.locator.setText(m_localText.toUpper(m_controls.locator.text()));
    if (isGrid6(m_controls.locator.text())) {
        store(Setting::Locator, m_controls.locator.text());
    }
}

void SettingsReactions::rxLogChanged() {
    if (m_pathCase == PathLetterCase::Upper) {
        // A real change runs this reaction once more, nested; that run finds
        // the text in upper case already.
        m_controls.logPath.setText(m_localText.toUpper(m_controls.logPath.text()));
    }
    store(Setting::RxLog, m_controls.logPath.text());
}

} // namespace telvaro
