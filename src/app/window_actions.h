// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace telvaro {

class Dialogs;
class Shell;
class TextBox;

inline constexpr const char* kCallsignHelp = "Enter your amateur radio callsign. You must be a "
                                             "licensed radio amateur to use this program.";
inline constexpr const char* kLocatorHelp =
    "Enter your QTH locator / grid square (six characters, like JM19HN, MN23AB...) Would you "
    "like to calculate it using Google Maps?";

/** The window's own small actions: the file chooser, the two help buttons and "View it". */
class WindowActions {
public:
    /**
     * logPath: TBRxLog, which the file chooser fills; dataFolder: the folder
     * "View it" opens; programFolder: where the current folder is put back
     * after a choice; documentsFolder and defaultRxLog: where the chooser
     * starts when the log's folder is unknown or gone (below); separator:
     * the paths' own. The references must outlive the actions.
     */
    WindowActions(TextBox& logPath, Dialogs& dialogs, Shell& shell, std::string dataFolder,
                  std::string programFolder, std::string documentsFolder, std::string defaultRxLog,
                  std::string spotHost, char separator);

    /**
     * Lets the user pick the receive log; a cancel changes nothing. The
     * chooser starts in the folder of the log in the box, else in that of
     * the default log (C:\WSJT\MAP65 on Windows), else in the user's
     * documents: the first of them that is there.
     */
    void chooseRxLog();
    void locatorHelp();
    void callsignHelp();
    void openDataFolder();

    std::string locatorPageUrl() const;

private:
    TextBox& m_logPath;
    Dialogs& m_dialogs;
    Shell& m_shell;
    std::string m_dataFolder;
    std::string m_programFolder;
    std::string m_documentsFolder;
    std::string m_defaultRxLog;
    std::string m_spotHost;
    char m_separator;
};

} // namespace telvaro
