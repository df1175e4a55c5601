#include "support/panes.h"

#include "form/form.h"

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

void Panes::appendRawLog(std::string_view entry) {
    appendPaneLine(m_form.TBLog, entry);
}

void Panes::appendSpotLog(std::string_view entry) {
    appendPaneLine(m_form.TBSpots, entry);
}

void Panes::appendToRawLine(std::string_view suffix) {
    appendToLastLine(m_form.TBLog, suffix);
}

} // namespace telvaro
