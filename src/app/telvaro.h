#pragma once

#include "app/monitoring_control.h"
#include "app/settings_reactions.h"
#include "app/window_actions.h"
#include "form/form.h"
#include "monitor/rx_log_tail.h"
#include "platform/locale_formats.h"
#include "spots/spot_dispatch.h"
#include "spots/spot_register.h"
#include "support/data_folder.h"
#include "support/panes.h"
#include "support/settings.h"
#include "support/trace.h"

#include <string>

namespace telvaro {

class Clock;
class DatagramSender;
class Dialogs;
class RandomSource;
class Shell;

/** The receive log's usual place: MAP65's folder on Windows, ~/MAP65 elsewhere. */
std::string defaultRxLogPath();

/** What the program needs of the machine it runs on. The ports must outlive the program. */
struct Environment {
    const Clock& clock;
    Dialogs& dialogs;
    Shell& shell;
    DatagramSender& sender;
    RandomSource& random;
    LocaleFormats formats = LocaleFormats::fixed();
    /** The user's application-data folder; the program keeps its files below it. */
    std::string appDataBase = userAppDataBase();
    /** The folder that holds the program: the file chooser's fallback. */
    std::string programFolder{};
    std::string spotHost{};
    std::string defaultRxLog = defaultRxLogPath();
    PathLetterCase pathCase = kNativePathLetterCase;
    char pathSeparator = kPathSeparator;
};

/**
 * The whole program without its window: owns every part and wires every
 * reaction. A window binds to form(); tests drive form() and its timers.
 */
class Telvaro {
public:
    explicit Telvaro(Environment environment);
    Telvaro(const Telvaro&) = delete;
    Telvaro& operator=(const Telvaro&) = delete;

    /**
     * The start-up sequence: version and caption, the data folder, the stored
     * settings into the controls, and monitoring started when the settings
     * ask for it. Runs once, before the window shows.
     */
    void load();

    Form& form() { return m_form; }
    bool loading() const { return m_loading; }
    const std::string& appVersion() const { return m_appVersion; }
    const DataFolder& dataFolder() const { return m_dataFolder; }
    const RxLogTail& rxLogTail() const { return m_rxLogTail; }
    const SpotRegister& spotRegister() const { return m_spotRegister; }
    const SpotDispatch& spotDispatch() const { return m_spotDispatch; }
    /** "DX spots sent to " and the spot service's host in capitals. */
    std::string spotsLabel() const;

private:
    Environment m_env;
    Form m_form;
    bool m_loading = false;
    std::string m_appVersion;
    DataFolder m_dataFolder;
    Settings m_settings;
    Trace m_trace;
    Panes m_panes;
    SpotDispatch m_spotDispatch;
    SpotRegister m_spotRegister;
    MonitoringControl m_monitoring;
    RxLogTail m_rxLogTail;
    SettingsReactions m_settingsReactions;
    WindowActions m_windowActions;
};

} // namespace telvaro
