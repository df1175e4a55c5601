#include "app/window_actions.h"

#include "form/form.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "support/data_folder.h"

#include <filesystem>

namespace telvaro {

std::string folderOfPath(std::string_view path, char separator) {
    const std::size_t last = path.rfind(separator);
    if (last == std::string_view::npos || last == 0) {
        return {};
    }
    return std::string(path.substr(0, last));
}

WindowActions::WindowActions(Form& form, Dialogs& dialogs, Shell& shell,
                             const DataFolder& dataFolder, std::string programFolder,
                             std::string spotHost, char separator)
    : m_form(form), m_dialogs(dialogs), m_shell(shell), m_dataFolder(dataFolder),
      m_programFolder(std::move(programFolder)), m_spotHost(std::move(spotHost)),
      m_separator(separator) {}

void WindowActions::connect() {
    m_form.CBFicWsjtX.click.connect([this] { chooseRxLog(); });
    m_form.Command2.click.connect([this] { locatorHelp(); });
    m_form.CBHelpCallsign.click.connect([this] { callsignHelp(); });
    m_form.LViewTrace.click.connect([this] { openDataFolder(); });
}

void WindowActions::chooseRxLog() {
    OpenFileRequest request;
    request.filterDescription = "Log files (*.log)";
    request.filterPattern = "*.log";
    request.defaultSuffix = "log";
    std::error_code ec;
    const std::string& current = m_form.TBRxLog.text();
    request.initialFolder = !current.empty() && std::filesystem::is_regular_file(current, ec)
                                ? folderOfPath(current, m_separator)
                                : m_programFolder;

    const auto chosen = m_dialogs.chooseOpenFile(request);
    if (!chosen) {
        return;
    }
    m_form.TBRxLog.setText(*chosen);
    // A dialog may move the current folder; put it back where the program lives.
    std::filesystem::current_path(m_programFolder, ec);
}

std::string WindowActions::locatorPageUrl() const {
    return "https://" + m_spotHost + "/callbook/gmap.php";
}

void WindowActions::locatorHelp() {
    if (m_dialogs.askYesNo(kLocatorHelp)) {
        m_shell.openUrl(locatorPageUrl());
    }
}

void WindowActions::callsignHelp() {
    m_dialogs.showMessage(kCallsignHelp);
}

void WindowActions::openDataFolder() {
    m_shell.openFolder(m_dataFolder.path());
}

} // namespace telvaro
