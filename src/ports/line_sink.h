// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace telvaro {

/** Where logic writes lines for the operator to read: one of the window's panes. */
class LineSink {
public:
    virtual void appendLine(std::string_view line) = 0;
    /** Adds text to the end of the last line written. */
    virtual void appendToLastLine(std::string_view suffix) = 0;

protected:
    ~LineSink() = default;
};

} // namespace telvaro
