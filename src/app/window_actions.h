#pragma once

#include <string>
#include <string_view>

namespace telvaro {

class DataFolder;
class Dialogs;
class Form;
class Shell;

inline constexpr const char* kCallsignHelp = "Enter your amateur radio callsign. You must be a "
                                             "licensed radio amateur to use this program.";
inline constexpr const char* kLocatorHelp =
    "Enter your QTH locator / grid square (six characters, like JM19HN, MN23AB...) Would you "
    "like to calculate it using Google Maps?";

/**
 * Everything before the last separator of a path; empty when there is no
 * separator, or only one at the very start ("C:\map65_rx.log" gives "C:").
 */
std::string folderOfPath(std::string_view path, char separator);

/** The window's own small actions: the file chooser, the two help buttons and "View it". */
class WindowActions {
public:
    /** All references must outlive the actions. */
    WindowActions(Form& form, Dialogs& dialogs, Shell& shell, const DataFolder& dataFolder,
                  std::string programFolder, std::string spotHost, char separator);

    /** Connects each action to its control. */
    void connect();

    /** Lets the user pick the receive log; a cancel changes nothing. */
    void chooseRxLog();
    void locatorHelp();
    void callsignHelp();
    void openDataFolder();

    std::string locatorPageUrl() const;

private:
    Form& m_form;
    Dialogs& m_dialogs;
    Shell& m_shell;
    const DataFolder& m_dataFolder;
    std::string m_programFolder;
    std::string m_spotHost;
    char m_separator;
};

} // namespace telvaro
