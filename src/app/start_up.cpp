// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_up.h"

#include "app/build_config.h"
#include "base/text.h"
#include "form/controls.h"
#include "support/data_folder.h"
#include "support/settings.h"
#include "support/trace.h"

namespace telvaro {

std::string appVersionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionPatch);
}

void StartUp::run() {
    m_loading = true;
    m_controls.caption.setText("Telvaro - V " + m_appVersion);
    // Without the folder or the file the settings read as their defaults and
    // each change is tried again when made: the program works all the same.
    m_dataFolder.prepare(m_settings);
    m_stored = m_settings.readAll();

    // Only the first character counts: "10" is yes, "true" is not.
    auto isYes = [](const std::string& value) { return !value.empty() && value[0] == '1'; };
    auto trimmed = [this](Setting setting) {
        return std::string(trimSpaces(m_stored.read(setting)));
    };
    if (isYes(m_stored.read(Setting::Trace))) {
        m_controls.traceBox.setChecked(true);
    }
    m_controls.callsign.setText(trimmed(Setting::StationId));
    m_controls.locator.setText(trimmed(Setting::Locator));
    m_controls.logPath.setText(trimmed(Setting::RxLog));
    restoreState();
    if (isYes(m_stored.read(Setting::MonitorOnStartup))) {
        m_controls.autoMon.setChecked(true);
        startMonitoring();
    }
    m_trace.write(m_controls.caption.text());
    m_loading = false;
}

} // namespace telvaro
