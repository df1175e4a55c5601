// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace telvaro {

/** The desktop's default handlers. Outcomes are not reported. */
class Shell {
public:
    virtual ~Shell() = default;
    /** Opens a web address in the user's browser. */
    virtual void openUrl(const std::string& url) = 0;
    /** Shows a folder in the file manager, without waiting for it. */
    virtual void openFolder(const std::string& path) = 0;
};

} // namespace telvaro
