#include "app/telvaro.h"

#include "app/build_config.h"
#include "platform/text.h"

#include <cstdlib>

namespace telvaro {

std::string defaultRxLogPath() {
#ifdef _WIN32
    return "C:\\WSJT\\MAP65\\map65_rx.log";
#else
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/MAP65/map65_rx.log";
#endif
}

Telvaro::Telvaro(Environment environment)
    : m_env(std::move(environment)), m_dataFolder(m_env.appDataBase),
      m_settings(m_dataFolder.configFile()),
      m_trace(m_form.CBTrace, m_dataFolder, m_env.clock, m_env.formats), m_panes(m_form),
      m_spotDispatch(m_form, m_trace, m_panes, m_env.clock, m_env.formats, m_env.random,
                     m_env.sender, m_appVersion),
      m_spotRegister([this](const Decode& d) { m_spotDispatch.sendSpot(d); }, m_trace, m_panes,
                     m_env.clock, m_env.formats),
      m_monitoring(m_form, m_trace, m_panes, m_env.dialogs),
      m_rxLogTail(
          m_form, m_trace, m_panes, [this](const Decode& d) { m_spotRegister.registerSpot(d); },
          // A log that cannot be read stops monitoring for good, so say so in
          // the window instead of leaving "Stop monitoring" on the button.
          [this] { m_monitoring.stop(); }),
      m_settingsReactions(m_form, m_settings, m_trace, m_loading, m_env.pathCase),
      m_windowActions(m_form, m_env.dialogs, m_env.shell, m_dataFolder, m_env.programFolder,
                      m_env.spotHost, m_env.pathSeparator) {
    m_form.Timer1.tick.connect([this] { m_rxLogTail.tick(); });
    m_form.TimerSpots.tick.connect([this] { m_spotDispatch.sendQueued(); });
    m_form.CStart.click.connect([this] { m_monitoring.startStop(); });
    m_settingsReactions.connect();
    m_windowActions.connect();
}

std::string Telvaro::spotsLabel() const {
    return "DX spots sent to " + toUpperAscii(m_env.spotHost);
}

void Telvaro::load() {
    m_loading = true;
    m_appVersion = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
                   std::to_string(kVersionPatch);
    m_form.setCaption("Telvaro - V " + m_appVersion);
    m_dataFolder.prepare();

    auto startsWithOne = [](const std::string& value) { return !value.empty() && value[0] == '1'; };
    if (startsWithOne(m_settings.read(kTraceKey, "?"))) {
        m_form.CBTrace.setChecked(true);
    }
    m_form.TBCallsign.setText(std::string(trimSpaces(m_settings.read(kStationIdKey, "?"))));
    m_form.TBLocator.setText(std::string(trimSpaces(m_settings.read(kLocatorKey, "?"))));
    m_form.TBRxLog.setText(std::string(trimSpaces(m_settings.read(kRxLogKey, m_env.defaultRxLog))));
    if (startsWithOne(m_settings.read(kMonitorOnStartupKey, "?"))) {
        m_form.CBAutoMon.setChecked(true);
        m_monitoring.startStop();
    }
    m_trace.write(m_form.caption());
    m_loading = false;
}

} // namespace telvaro
