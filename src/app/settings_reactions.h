// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/paths.h"

#include <functional>
#include <string>
#include <string_view>

namespace telvaro {

class CheckBox;
class FolderWrites;
class LocalText;
class Settings;
class TextBox;
class Trace;
class WindowCaption;
enum class Setting;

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
     * text: how the boxes' texts are upper-cased. loading: true while start-up
     * fills the controls. writes: where the settings file is written, in
     * order with the trace. The controls, settings, trace, writes and text
     * rules must outlive the reactions.
     */
    SettingsReactions(Controls controls, const Settings& settings, const Trace& trace,
                      FolderWrites& writes, const LocalText& text, std::function<bool()> loading,
                      PathLetterCase pathCase)
        : m_controls(controls), m_settings(settings), m_trace(trace), m_writes(writes),
          m_localText(text), m_loading(std::move(loading)), m_pathCase(pathCase) {}

    void autoMonClicked();
    /** Ticking starts a fresh trace file that begins with the window caption. */
    void traceClicked();
    void callsignLeft();
    /** Only a full six-character locator is stored. */
    void locatorLeft();
    void rxLogChanged();

private:
    void store(Setting setting, std::string_view value) const;

    Controls m_controls;
    const Settings& m_settings;
    const Trace& m_trace;
    FolderWrites& m_writes;
    const LocalText& m_localText;
    std::function<bool()> m_loading;
    PathLetterCase m_pathCase;
};

} // namespace telvaro
