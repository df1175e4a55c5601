// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/panes.h"

#include "form/controls.h"

#include <string>

namespace telvaro {

void Pane::appendLine(std::string_view line) {
    std::string text = m_text.size() > kPaneLimit ? std::string() : m_text;
    text += "\r\n";
    text += line;
    const std::size_t end = text.size();
    setText(std::move(text));
    setCaret(end);
}

void Pane::appendToLastLine(std::string_view suffix) {
    std::string text = m_text;
    text += suffix;
    const std::size_t end = text.size();
    setText(std::move(text));
    setCaret(end);
}

} // namespace telvaro
