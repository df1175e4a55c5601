// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/panes.h"

#include "form/controls.h"

namespace telvaro {

void Pane::appendLine(std::string_view line) {
    if (m_text.size() > kPaneLimit) {
        clear();
    }
    m_text += "\r\n";
    m_text += line;
    lineAppended(line);
}

void Pane::appendToLastLine(std::string_view suffix) {
    m_text += suffix;
    lastLineExtended(suffix);
}

void Pane::clear() {
    m_text.clear();
    cleared();
}

} // namespace telvaro
