// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/panes.h"

#include "form/controls.h"

#include <string>

namespace telvaro {

void appendPaneLine(Pane& pane, std::string_view entry) {
    std::string text = pane.text().size() > kPaneLimit ? std::string() : pane.text();
    text += "\r\n";
    text += entry;
    const std::size_t end = text.size();
    pane.setText(std::move(text));
    pane.setCaret(end);
}

void appendToLastLine(Pane& pane, std::string_view suffix) {
    std::string text = pane.text();
    text += suffix;
    const std::size_t end = text.size();
    pane.setText(std::move(text));
    pane.setCaret(end);
}

} // namespace telvaro
