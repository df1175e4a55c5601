// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_actions.h"

#include "form/controls.h"
#include "platform/paths.h"
#include "ports/dialogs.h"
#include "ports/shell.h"

#include <filesystem>

namespace telvaro {

// Carries out the operator's small actions by handing them to the dialogs and the shell. Choosing
// a log ends in the path box, which is also read to find where the next choice starts. The folders
// and the host are moved into members, so only the three references depend on objects living
// elsewhere.
WindowActions::WindowActions(TextBox& logPath, Dialogs& dialogs, Shell& shell,
                             std::string dataFolder, std::string programFolder,
                             std::string documentsFolder, std::string defaultRxLog,
                             std::string spotHost, char separator)
    : m_logPath(logPath), m_dialogs(dialogs), m_shell(shell), m_dataFolder(std::move(dataFolder)),
      m_programFolder(std::move(programFolder)), m_documentsFolder(std::move(documentsFolder)),
      m_defaultRxLog(std::move(defaultRxLog)), m_spotHost(std::move(spotHost)),
      m_separator(separator) {}

void WindowActions::chooseRxLog() {
    OpenFileRequest request;
    request.filterDescription = "Log files (*.log)";
    request.filterPattern = "*.log";
    request.defaultSuffix = "log";
    // The log's folder also before MAP65 has written the log; the program's
    // own folder would mean nothing to the operator.
    std::error_code ec;
    // An empty, missing or unreadable folder counts as not there. The error code makes
    // is_directory report failure as false instead of throwing.
    const auto there = [&ec](const std::string& folder) {
        return !folder.empty() && std::filesystem::is_directory(nativePath(folder), ec);
    };
    const std::string folder = folderOfPath(m_logPath.text(), m_separator);
    const std::string defaultFolder = folderOfPath(m_defaultRxLog, m_separator);
    // The documents folder is passed on unchecked, as there is nothing further to fall back on.
    request.initialFolder = there(folder)          ? folder
                            : there(defaultFolder) ? defaultFolder
                                                   : m_documentsFolder;

    const auto chosen = m_dialogs.chooseOpenFile(request);
    if (!chosen) {
        return;
    }
    // The box takes the new path before the current folder is restored. That step also reports
    // into ec, so its failure throws nothing and the choice stands.
    m_logPath.setText(*chosen);
    // A dialog may move the current folder; put it back where the program lives.
    std::filesystem::current_path(nativePath(m_programFolder), ec);
}

std::string WindowActions::locatorPageUrl() const {
    return "https://" + m_spotHost + "/callbook/gmap.php";
}

void WindowActions::locatorHelp() {
    // The page opens only on a yes; any other answer leaves the shell alone.
    if (m_dialogs.askYesNo(kLocatorHelp)) {
        m_shell.openUrl(locatorPageUrl());
    }
}

void WindowActions::callsignHelp() {
    m_dialogs.showMessage(kCallsignHelp);
}

void WindowActions::openDataFolder() {
    m_shell.openFolder(m_dataFolder);
}

} // namespace telvaro
