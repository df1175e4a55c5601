// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace telvaro {

/** What the file chooser is asked to show. */
struct OpenFileRequest {
    std::string initialFolder;
    std::string filterDescription; // "Log files (*.log)"
    std::string filterPattern;     // "*.log"
    std::string defaultSuffix;     // "log": a name typed without one is taken as such a file
};

/** What the chooser of a file to write is asked to show. */
struct SaveFileRequest {
    std::string initialFolder;
    std::string suggestedName;     // "stations-2026-03-03.csv"
    std::string filterDescription; // "CSV files (*.csv)"
    std::string defaultSuffix;     // "csv"
};

/**
 * Modal dialogs, all titled with the program's name and without an icon.
 * They return when the user has answered; timers keep firing meanwhile.
 */
class Dialogs {
public:
    virtual ~Dialogs() = default;
    /** A message with one OK button. */
    virtual void showMessage(const std::string& text) = 0;
    /** A question with Yes (the default) and No; true for Yes. */
    virtual bool askYesNo(const std::string& text) = 0;
    /** The full path of an existing file the user chose; nothing on cancel or failure. */
    virtual std::optional<std::string> chooseOpenFile(const OpenFileRequest& request) = 0;
    /**
     * The full path the user chose to write to, after confirming that an
     * existing file there may be replaced; nothing on cancel.
     */
    virtual std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) = 0;
};

} // namespace telvaro
