// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/monitoring_control.h"
#include "app/settings_reactions.h"
#include "app/start_up.h"
#include "app/state_keeper.h"
#include "app/stations_feed.h"
#include "app/window_actions.h"
#include "base/locale_formats.h"
#include "base/signal.h"
#include "core/call_highlights.h"
#include "core/stations.h"
#include "core/stations_moon.h"
#include "form/form.h"
#include "monitor/rx_log_tail.h"
#include "platform/paths.h"
#include "platform/shared_read_file.h"
#include "ports/background.h"
#include "ports/local_text.h"
#include "ports/message_channel.h"
#include "sharing/decode_sharing.h"
#include "spots/spot_dispatch.h"
#include "spots/spot_register.h"
#include "status/activity.h"
#include "status/status_line.h"
#include "support/context.h"
#include "support/data_folder.h"
#include "support/folder_writes.h"
#include "support/settings.h"
#include "support/trace.h"

#include <string>
#include <vector>

namespace telvaro {

class Clock;
class DatagramSender;
class Dialogs;
class RandomSource;
class Shell;

/** What the program needs of the machine it runs on. The ports must outlive the program. */
struct Environment {
    const Clock& clock;
    Dialogs& dialogs;
    Shell& shell;
    DatagramSender& sender;
    RandomSource& random;
    /** How characters of the local 8-bit text are counted and upper-cased. */
    const LocalText& localText = asciiText();
    LocaleFormats formats = LocaleFormats::fixed();
    /** The user's application-data folder; the program keeps its files below it. */
    std::string appDataBase = userAppDataBase();
    /** The folder that holds the program: the current folder after a file choice. */
    std::string programFolder{};
    /**
     * The user's documents folder: where the file chooser starts without a
     * log's folder to start in, and where Export... first suggests.
     */
    std::string documentsFolder{};
    std::string spotHost{};
    std::string defaultRxLog = defaultRxLogPath();
    PathLetterCase pathCase = kNativePathLetterCase;
    char pathSeparator = kPathSeparator;
    /**
     * Where the receive log is read, and how it is opened: at once on the
     * window's thread unless a background thread is given.
     */
    Background* background = &inlineBackground();
    OpenFile openLog = SharedReadFile::open;
    /**
     * Where the data folder's files (state, settings, trace) are written: at
     * once on the window's thread unless a background thread is given.
     */
    Background* dataFolderWrites = &inlineBackground();
    /** Where the decodes are shared, when the operator turns that on. */
    MessageChannel* shareChannel = &unconnectedChannel();
};

/**
 * The whole program without its window: owns every part and is the one place
 * that knows which control is which and connects each reaction to its
 * event. A window binds to form() and activity(); tests drive form() and its
 * timers.
 */
class Telvaro {
public:
    explicit Telvaro(Environment environment);
    Telvaro(const Telvaro&) = delete;
    Telvaro& operator=(const Telvaro&) = delete;

    /** The start-up sequence; runs once, before the window shows. */
    void load();

    Form& form() { return m_form; }
    const Activity& activity() const { return m_activity; }
    /** The stations heard in this run and those restored from the last. */
    const Stations& stations() const { return m_stations; }
    /** The program's clock, read in UTC. */
    UtcTime utcNow() const { return m_env.clock.utcNow(); }
    /** The status line as it reads at this moment, the Moon where the operator is with it. */
    StatusLine statusLine() const;
    /**
     * The stations' Moon columns as of their last update; updateMoon()
     * brings them to the present minute and the stations heard since.
     */
    const StationsMoon& moon() const { return m_moon; }
    void updateMoon() { m_moon.update(m_stations, m_env.clock.utcNow()); }
    /** The operator's horizon for the Moon, in degrees; kept in config.ini. */
    void setMoonHorizon(double degrees);
    const DataFolder& dataFolder() const { return m_dataFolder; }
    const SpotRegister& spotRegister() const { return m_spotRegister; }
    const StateKeeper& stateKeeper() const { return m_stateKeeper; }
    /** Whether a write to the data folder has waited FolderWrites::kHeldUp or longer. */
    bool dataFolderHeldUp() const { return m_folderWrites.heldUp(utcNow()); }
    /**
     * The window closes: its place is kept with the rest of the state, and
     * the programs the decodes are shared with are told.
     */
    void windowClosing(const SavedState::Window& window);
    /** The colours the programs the decodes are shared with ask callsigns to be shown in. */
    const CallHighlights& highlights() const { return m_highlights; }
    const DecodeSharing::Options& sharingOptions() const { return m_sharing.options(); }
    /** The operator's choice: kept in config.ini, and in force at once. */
    void setSharingOptions(const DecodeSharing::Options& options);
    /**
     * The Export... action: the stations at rows (indices into stations(),
     * in the table's order) as CSV, to a file the operator chooses.
     */
    void exportStations(const std::vector<std::size_t>& rows);
    /** "DX spots sent to " and the spot service's host in capitals. */
    std::string spotsLabel() const;

private:
    /** The start button and the boxes beside it, as monitoring sees them. */
    class FormMonitoringPanel final : public MonitoringPanel {
    public:
        explicit FormMonitoringPanel(Form& form) : m_form(form) {}
        void showRunning(bool running) override;
        std::string callsign() const override { return m_form.TBCallsign.text(); }
        std::string locator() const override { return m_form.TBLocator.text(); }
        std::string logPath() const override { return m_form.TBRxLog.text(); }

    private:
        Form& m_form;
    };

    /** Joins the parts to the window's events and to each other, once every part exists. */
    void connectReactions();
    /** The operator's callsign and locator, as the window holds them now. */
    OwnStation ownStation() const;
    /** What an earlier run kept comes back: the Moon's horizon, the state, the stations. */
    void restoreState();
    /** The horizon the settings give, or 0 where they give none that reads as one. */
    double storedMoonHorizon() const;
    /** Tells the activity when a timer fires next, whenever that changes. */
    void followTimer(Timer& timer, void (Activity::*tell)(std::optional<std::int64_t>));
    /** Tells of the data folder's writes as of the log's looks: held up, and answering again. */
    void followFolderWrites();

    Environment m_env;
    const std::string m_appVersion;
    Form m_form;
    FormMonitoringPanel m_monitoringPanel{m_form};
    Activity m_activity;
    Stations m_stations;
    StationsMoon m_moon;
    /** The Moon where the operator is, worked out at most once a second for the status line. */
    struct OwnMoon {
        UtcTime second;
        std::optional<GeoPoint> from;
        std::optional<MoonSeen> seen;
    };
    mutable std::optional<OwnMoon> m_ownMoon;
    FolderWrites m_folderWrites;
    /** The raw pane said the data folder does not answer. */
    bool m_folderHeldUpSaid = false;
    CallHighlights m_highlights;
    DataFolder m_dataFolder;
    Settings m_settings;
    Trace m_trace;
    // The parts below take the ones above by reference: each needs those
    // above it to exist, and none calls another while being made. What
    // joins them to each other is made in connectReactions().
    Context m_context{m_trace, m_activity, m_env.clock};
    DecodeSharing m_sharing;
    SpotDispatch m_spotDispatch;
    SpotRegister m_spotRegister;
    StationsFeed m_stationsFeed{m_stations, m_env.clock};
    MonitoringControl m_monitoring;
    RxLogTail m_rxLogTail;
    StartUp m_startUp;
    SettingsReactions m_settingsReactions;
    WindowActions m_windowActions;
    /** The folder Export... wrote to last in this run; empty before. */
    std::string m_exportFolder;
    StateKeeper m_stateKeeper;
    // Last, so that every connection ends before the parts it joins.
    std::vector<Connection> m_connections;
};

} // namespace telvaro
