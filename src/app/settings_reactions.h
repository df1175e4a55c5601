#pragma once

#include "platform/paths.h"

#include <functional>
#include <string>

namespace telvaro {

class CheckBox;
class Settings;
class TextBox;
class Trace;
class WindowCaption;

/**
 * The reactions that store a setting the moment the operator changes it.
 * The two check boxes do nothing while start-up loads them from the file.
 */
class SettingsReactions {
public:
    /** The controls whose settings are stored. */
    struct Controls {
        const CheckBox& autoMon;  // CBAutoMon
        const CheckBox& traceBox; // CBTrace
        TextBox& callsign;        // TBCallsign
        TextBox& locator;         // TBLocator
        TextBox& logPath;         // TBRxLog
        /** Traced first in a fresh trace file. */
        const WindowCaption& caption;
    };

    /**
     * loading: true while start-up fills the controls. The controls, settings
     * and trace must outlive the reactions.
     */
    SettingsReactions(Controls controls, const Settings& settings, const Trace& trace,
                      std::function<bool()> loading, PathLetterCase pathCase)
        : m_controls(controls), m_settings(settings), m_trace(trace), m_loading(std::move(loading)),
          m_pathCase(pathCase) {}

    void autoMonClicked();
    /** Ticking starts a fresh trace file that begins with the window caption. */
    void traceClicked();
    void callsignLeft();
    /** Only a full six-character locator is stored. */
    void locatorLeft();
    void rxLogChanged();

private:
    Controls m_controls;
    const Settings& m_settings;
    const Trace& m_trace;
    std::function<bool()> m_loading;
    PathLetterCase m_pathCase;
};

} // namespace telvaro
