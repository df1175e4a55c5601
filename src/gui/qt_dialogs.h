// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace telvaro {

/**
 * The program's message boxes and file chooser: titled "Telvaro", without an
 * icon, modal for the main window once it exists. Texts are bytes in the
 * local 8-bit encoding, as everywhere in the program's core.
 */
class QtDialogs : public Dialogs {
public:
    /** Dialogs shown before this (during start-up) have no owner window. */
    void setParentWindow(QWidget* window) { m_parent = window; }

    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    std::optional<std::string> chooseOpenFile(const OpenFileRequest& request) override;
    std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace telvaro
