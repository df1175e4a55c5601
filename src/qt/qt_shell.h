// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/shell.h"

namespace telvaro {

/**
 * Hands web pages and folders to the desktop's default handlers. No command
 * line is ever built, so nothing in a path can be taken for an option.
 */
class QtShell : public Shell {
public:
    void openUrl(const std::string& url) override;
    void openFolder(const std::string& path) override;
};

} // namespace telvaro
