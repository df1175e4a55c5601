// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/call_highlights.h"

#include <algorithm>

namespace telvaro {

void CallHighlights::set(std::string_view callsign, Colours colours) {
    const std::string key(callsign);
    if (const auto known = m_entries.find(key); known != m_entries.end()) {
        if (known->second.colours == colours) {
            return;
        }
        known->second = {colours, m_sets++};
    } else {
        if (m_entries.size() >= kLimit) {
            const auto oldest = std::min_element(
                m_entries.begin(), m_entries.end(),
                [](const auto& a, const auto& b) { return a.second.setAt < b.second.setAt; });
            m_entries.erase(oldest);
        }
        m_entries.emplace(key, Entry{colours, m_sets++});
    }
    changed();
}

void CallHighlights::clear(std::string_view callsign) {
    if (m_entries.erase(std::string(callsign)) > 0) {
        changed();
    }
}

const CallHighlights::Colours* CallHighlights::find(std::string_view callsign) const {
    const auto found = m_entries.find(std::string(callsign));
    return found == m_entries.end() ? nullptr : &found->second.colours;
}

} // namespace telvaro
