// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace telvaro {

class Pane;

/** The bytes of text a pane may hold before its next entry empties it. */
inline constexpr std::size_t kPaneLimit = 20000;

/**
 * Adds an entry as a new line, CR LF in front of it, and scrolls to it: the
 * raw pane's lines and the spots pane's lines alike. A pane already longer
 * than the limit is emptied first, so a pane stays small however long the
 * program runs.
 */
void appendPaneLine(Pane& pane, std::string_view entry);

/** Adds text to the end of the pane's last line and scrolls to it. */
void appendToLastLine(Pane& pane, std::string_view suffix);

} // namespace telvaro
