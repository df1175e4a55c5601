// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/log_place.h"

#include "ports/byte_source.h"

#include <string_view>

namespace telvaro {

bool LogPlace::heldBy(ByteSource& log, std::uint64_t size) const {
    if (m_length == 0) {
        return true;
    }
    if (size <= end()) {
        return false; // the line break after the line is gone, if not the line itself
    }
    const std::uint64_t from = m_begin == 0 ? 0 : m_begin - 1;
    std::string before(static_cast<std::size_t>(m_begin - from) + m_kept.size(), '\0');
    char after = 0;
    if (log.readAt(from, before.data(), before.size()) < before.size() ||
        log.readAt(end(), &after, 1) < 1) {
        return false;
    }
    return (from == m_begin || isLineBreak(before.front())) &&
           std::string_view(before).substr(static_cast<std::size_t>(m_begin - from)) == m_kept &&
           isLineBreak(after);
}

} // namespace telvaro
