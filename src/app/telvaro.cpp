// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telvaro.h"

#include "app/sharing_settings.h"
#include "app/stations_export.h"
#include "base/text.h"
#include "core/moon.h"

#include <charconv>

namespace telvaro {

Telvaro::Telvaro(Environment environment)
    : m_env(std::move(environment)), m_appVersion(appVersionText()), m_form(m_env.localText),
      m_activity(m_env.clock), m_folderWrites(*m_env.dataFolderWrites, m_env.clock),
      m_dataFolder(m_env.appDataBase), m_settings(m_dataFolder.configFile(), m_env.defaultRxLog),
      m_trace(m_form.CBTrace.asSwitch(), m_dataFolder, m_env.clock, m_env.formats, m_folderWrites),
      m_sharing(*m_env.shareChannel, m_form.TimerShare, m_context, m_highlights, m_appVersion,
                [this] { return ownStation(); }),
      m_spotDispatch([this] { return ownStation(); }, m_form.TimerSpots, m_form.TBSpots, m_context,
                     m_env.formats, m_env.random, m_env.sender, m_appVersion),
      m_spotRegister([this] { return m_form.TBCallsign.text(); }, m_context, m_env.formats),
      m_monitoring(m_monitoringPanel, m_form.Timer1, m_form.TBSpots, m_context, m_env.dialogs),
      m_rxLogTail(
          m_form.Timer1, [this] { return m_form.TBRxLog.text(); }, m_form.TBLog, m_context, {},
          *m_env.background, m_env.openLog),
      m_startUp({m_form.Caption, m_form.CBTrace, m_form.TBCallsign, m_form.TBLocator,
                 m_form.TBRxLog, m_form.CBAutoMon},
                m_dataFolder, m_settings, m_trace, m_appVersion),
      m_settingsReactions(
          {m_form.CBAutoMon, m_form.CBTrace, m_form.TBCallsign, m_form.TBLocator, m_form.TBRxLog,
           m_form.Caption},
          m_settings, m_trace, m_folderWrites, m_env.localText,
          [this] { return m_startUp.loading(); }, m_env.pathCase),
      m_windowActions(m_form.TBRxLog, m_env.dialogs, m_env.shell, m_dataFolder.path(),
                      m_env.programFolder, m_env.documentsFolder, m_env.defaultRxLog,
                      m_env.spotHost, m_env.pathSeparator),
      m_stateKeeper(m_dataFolder.stateFile(),
                    {m_rxLogTail, m_spotRegister, m_spotDispatch, m_stations}, m_form.TBLog,
                    m_context, m_folderWrites, m_env.openLog) {
    connectReactions();
}

OwnStation Telvaro::ownStation() const {
    return {m_form.TBCallsign.text(), m_form.TBLocator.text()};
}

void Telvaro::restoreState() {
    m_moon.setOwnHorizon(storedMoonHorizon());
    m_stationsFeed.setRestoring(true);
    m_stateKeeper.restore();
    m_stationsFeed.setRestoring(false);
    m_stationsFeed.reportedEarlier(m_spotRegister.entries());
}

void Telvaro::load() {
    m_startUp.run();
    // After the callsign and locator are in the window: the first Status names them.
    m_sharing.configure(readSharingOptions(m_startUp.stored()));
}

void Telvaro::windowClosing(const SavedState::Window& window) {
    m_stateKeeper.save(window);
    m_sharing.closing();
}

void Telvaro::setSharingOptions(const DecodeSharing::Options& options) {
    // As the other settings: a failed write is not shown, only the next start misses it.
    m_folderWrites.add(
        [settings = m_settings, options] { storeSharingOptions(settings, options); });
    m_sharing.configure(options);
}

void Telvaro::FormMonitoringPanel::showRunning(bool running) {
    m_form.CStart.setCaption(running ? kStopCaption : kStartCaption);
    // Callsign and locator are locked during a run, so the operator cannot edit what the dispatch
    // reads from them; the log path box is not touched.
    m_form.TBCallsign.setEnabled(!running);
    m_form.TBLocator.setEnabled(!running);
}

void Telvaro::connectReactions() {
    auto on = [this](Signal<>& event, std::function<void()> reaction) {
        m_connections.push_back(event.connect(std::move(reaction)));
    };
    on(m_form.Timer1.tick, [this] { m_rxLogTail.tick(); });
    on(m_form.TimerSpots.tick, [this] { m_spotDispatch.sendQueued(); });
    on(m_form.CStart.click, [this] { m_monitoring.startStop(); });

    on(m_form.CBAutoMon.click, [this] { m_settingsReactions.autoMonClicked(); });
    on(m_form.CBTrace.click, [this] { m_settingsReactions.traceClicked(); });
    on(m_form.TBCallsign.lostFocus, [this] { m_settingsReactions.callsignLeft(); });
    on(m_form.TBLocator.lostFocus, [this] { m_settingsReactions.locatorLeft(); });
    on(m_form.TBRxLog.change, [this] { m_settingsReactions.rxLogChanged(); });

    on(m_form.CBFicWsjtX.click, [this] { m_windowActions.chooseRxLog(); });
    on(m_form.Command2.click, [this] { m_windowActions.locatorHelp(); });
    on(m_form.CBHelpCallsign.click, [this] { m_windowActions.callsignHelp(); });
    on(m_form.LViewTrace.click, [this] { m_windowActions.openDataFolder(); });

    on(m_startUp.restoreState, [this] { restoreState(); });
    on(m_startUp.startMonitoring, [this] { m_monitoring.startStop(); });

    // A call the reader takes up: the register judges it, a report it makes
    // goes to the dispatch, and the stations follow both.
    m_rxLogTail.judgeCallsWith([this](const Decode& decode) {
        const SpotDecision decision = m_spotRegister.registerSpot(decode);
        m_stationsFeed.decodeJudged(decode, decision);
        return decision;
    });
    m_connections.push_back(m_spotRegister.reported.connect(
        [this](const Decode& decode) { m_spotDispatch.sendSpot(decode); }));
    m_spotDispatch.observeOutcomes(
        [this](const SpotDispatch::QueuedReport& queued, SpotDispatch::Outcome outcome) {
            m_stationsFeed.reportOutcome(queued, outcome);
        });
    m_connections.push_back(m_rxLogTail.failed.connect(
        [this](const std::string& description) { m_monitoring.stopAfterError(description); }));

    // After the reactions above: what a look, each part of a send, a refusal
    // or a Stop changed is kept, so that a crash after it loses nothing of it
    // and sends nothing twice.
    on(m_rxLogTail.looked, [this] { m_stateKeeper.save(); });
    on(m_spotDispatch.sendsChanged, [this] { m_stateKeeper.save(); });
    on(m_form.CStart.click, [this] { m_stateKeeper.save(); });

    on(m_form.TimerShare.tick, [this] { m_sharing.heartbeatTick(); });
    on(m_rxLogTail.logReplaced, [this] { m_sharing.logReplaced(); });
    m_connections.push_back(m_rxLogTail.decodeTaken.connect(
        [this](const Decode& decode) { m_sharing.decodeTaken(decode); }));
    on(m_rxLogTail.looked, [this] { m_sharing.lookEnded(); });

    followTimer(m_form.Timer1, &Activity::nextLookIn);
    followTimer(m_form.TimerSpots, &Activity::nextSendIn);
    followFolderWrites();

    on(m_form.TBLocator.change, [this] { m_stations.setOwnLocator(m_form.TBLocator.text()); });
}

// Passes on the timer's interval while it runs and nothing while it is stopped. The timer is held
// by reference, so it must outlive the connections made here.
void Telvaro::followTimer(Timer& timer, void (Activity::*tell)(std::optional<std::int64_t>)) {
    auto follow = [this, &timer, tell] {
        (m_activity.*tell)(timer.running() ? std::optional(timer.interval()) : std::nullopt);
    };
    // Armed when enabled, disabled or given a new interval; a tick that leaves
    // its timer running starts the next interval without arming it.
    m_connections.push_back(timer.changed.connect(follow));
    // Connected after the timer's other tick reactions, so it sees what they left: if one of them
    // stopped the timer, the activity is told that nothing is due.
    m_connections.push_back(timer.tick.connect(follow));
}

void Telvaro::followFolderWrites() {
    auto say = [this](const std::string& what) {
        m_trace.write(what);
        m_form.TBLog.appendLine(what);
    };
    m_connections.push_back(m_folderWrites.changed.connect([this, say] {
        m_activity.dataFolderWaiting(m_folderWrites.waitingSince());
        if (m_folderHeldUpSaid && !m_folderWrites.heldUp(utcNow())) {
            m_folderHeldUpSaid = false;
            say("Data folder answering again - " + m_dataFolder.path());
        }
    }));
    // Said at the next tick, as a look held up is; its trace line waits with the writes.
    auto heldUp = [this, say] {
        if (!m_folderHeldUpSaid && m_folderWrites.heldUp(utcNow())) {
            m_folderHeldUpSaid = true;
            say("Data folder not answering - " + m_dataFolder.path());
        }
    };
    m_connections.push_back(m_form.Timer1.tick.connect(heldUp));
    m_connections.push_back(m_form.TimerSpots.tick.connect(heldUp));
}

void Telvaro::exportStations(const std::vector<std::size_t>& rows) {
    updateMoon();
    const auto written = ::telvaro::exportStations(
        m_env.dialogs, m_stations, m_moon, rows,
        m_exportFolder.empty() ? m_env.documentsFolder : m_exportFolder, m_env.clock.utcNow());
    if (written) {
        m_exportFolder = folderOfPath(*written, m_env.pathSeparator);
    }
}

StatusLine Telvaro::statusLine() const {
    const UtcTime now = m_env.clock.utcNow();
    StatusLine line = StatusLine::describe(m_activity, m_env.spotHost, now);
    // The line is drawn every second and after every event of a look: the
    // Moon moves a quarter of a degree a minute, so a second's place will do.
    const UtcTime second = std::chrono::floor<std::chrono::seconds>(now);
    const auto& own = m_stations.ownPosition();
    const auto samePlace = [&own](const std::optional<GeoPoint>& from) {
        return from.has_value() == own.has_value() &&
               (!own || (from->latitude == own->latitude && from->longitude == own->longitude));
    };
    if (!m_ownMoon || m_ownMoon->second != second || !samePlace(m_ownMoon->from)) {
        std::optional<MoonSeen> seen;
        if (own) {
            const Horizontal h = seenFrom(Site(*own), skyAt(second).moon);
            seen = MoonSeen{h.azimuth, h.elevation};
        }
        m_ownMoon = OwnMoon{second, own, seen};
    }
    line.details.push_back(moonField(m_ownMoon->seen, m_moon.ownHorizon()));
    return line;
}

double Telvaro::storedMoonHorizon() const {
    const std::string text(trimSpaces(m_startUp.stored().read(Setting::MoonHorizon)));
    double degrees = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
    // A horizon is somewhere between a little below level and high above it.
    if (error != std::errc() || end != text.data() + text.size() || degrees < -10 || degrees > 60) {
        return 0;
    }
    return degrees;
}

void Telvaro::setMoonHorizon(double degrees) {
    m_moon.setOwnHorizon(degrees);
    // Through the one writer of the data folder, as every setting: two writers
    // of config.ini at once would each rewrite the file from what it read.
    m_folderWrites.add([settings = m_settings, value = tenths(degrees)] {
        settings.write(Setting::MoonHorizon, value);
    });
}

// Only the host is put in capitals: a host of "abc" gives "DX spots sent to ABC".
std::string Telvaro::spotsLabel() const {
    return "DX spots sent to " + toUpperAscii(m_env.spotHost);
}

} // namespace telvaro
